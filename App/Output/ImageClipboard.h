#pragma once

#include "Platform/Pasteboard/Pasteboard.h"
#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/ImageOutput/OutputResults.h"
#include "VistrelKit/ImageOutput/RenderedPNGSource.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <QUuid>
#include <functional>
#include <map>
#include <memory>

namespace vistrel {

// Puts the rendered image of a shot on a pasteboard as one PNG. The newest copy wins: an older
// one still running ends as superseded without touching the pasteboard, and so does a copy
// that finds the pasteboard written by someone else since it was asked for. The content is
// replaced in one step, so a refused write leaves what was there. Lives on the main thread.
class ImageClipboard {
public:
    using Producer = std::function<Task<QByteArray>(RenderSnapshot, RenderedPNGSourcePointer)>;
    using SnapshotSource = std::function<Task<RenderSnapshot>()>;
    using Completion = std::function<void(const ClipboardCopyResult&)>;

    // Without a producer the bytes come from the cache's png().
    explicit ImageClipboard(std::shared_ptr<Pasteboard> pasteboard, Producer producer = {});
    ~ImageClipboard();
    ImageClipboard(const ImageClipboard&) = delete;
    ImageClipboard& operator=(const ImageClipboard&) = delete;

    TaskHandle<ClipboardCopyResult> copy(RenderSnapshot snapshot, RenderedPNGSourcePointer cache,
                                         std::shared_ptr<DocumentReference> protection,
                                         Completion completion);
    TaskHandle<ClipboardCopyResult> copy(RenderedPNGSourcePointer cache,
                                         std::shared_ptr<DocumentReference> protection,
                                         Completion completion, SnapshotSource snapshot);

    int pendingCount() const { return static_cast<int>(m_state->pending.size()); }
    Task<void> waitForPending() const;
    Pasteboard& pasteboard() const { return *m_state->pasteboard; }

private:
    struct State {
        std::shared_ptr<Pasteboard> pasteboard;
        Producer producer;
        QUuid generation = QUuid::createUuid();
        std::optional<TaskHandle<ClipboardCopyResult>> latest;
        std::map<QUuid, TaskHandle<ClipboardCopyResult>> pending;
    };
    struct Copy {
        QUuid token;
        qint64 changeCount = 0;
        RenderedPNGSourcePointer cache;
        SnapshotSource snapshot;
        std::shared_ptr<DocumentReference> protection;
        Completion completion;
    };

    static Task<ClipboardCopyResult> copied(std::weak_ptr<State> state, Copy copy);
    static Task<ClipboardCopyResult> produced(const std::weak_ptr<State>& state, const Copy& copy);
    static Task<void> awaitPending(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vistrel
