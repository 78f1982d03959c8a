#pragma once

#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/ImageOutput/ImageExportRecipe.h"
#include "VistrelKit/ImageOutput/OutputResults.h"
#include "VistrelKit/ImageOutput/RenderedPNGSource.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <QHash>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>

namespace vistrel {

// Writes rendered images to files. Every write is carried out and reported; writes to one
// file run one after another in request order, so the last requested image is the one left,
// and writes to different files run side by side. Lives on the main thread.
//
// Writes to one file are chained by the file's canonical path: two paths that reach one file
// through a link share a chain.
class PNGFileExports {
public:
    using Writer = std::function<Task<void>(QByteArray data, QUrl destination)>;
    using Data = std::function<Task<QByteArray>()>;
    using Completion = std::function<void(const PNGFileExportResult&)>;

    // Writes atomically on the thread pool; a failed write leaves the old file.
    static Writer defaultWriter();

    explicit PNGFileExports(Writer writer = defaultWriter());
    ~PNGFileExports();
    PNGFileExports(const PNGFileExports&) = delete;
    PNGFileExports& operator=(const PNGFileExports&) = delete;

    TaskHandle<PNGFileExportResult> save(RenderSnapshot snapshot, RenderedPNGSourcePointer cache,
                                         QUrl destination,
                                         std::shared_ptr<DocumentReference> protection,
                                         Completion completion);
    // An export: the destination must fit the recipe's format; a PNG at the natural size comes
    // from the render cache, anything else is encoded on the thread pool.
    TaskHandle<PNGFileExportResult> save(ImageExportRecipe recipe, RenderedPNGSourcePointer cache,
                                         QUrl destination,
                                         std::shared_ptr<DocumentReference> protection,
                                         Completion completion);
    TaskHandle<PNGFileExportResult> enqueue(QUrl destination,
                                            std::shared_ptr<DocumentReference> protection,
                                            Data data, Completion completion);

    int pendingCount() const { return static_cast<int>(m_state->pending.size()); }
    Task<void> waitForPending() const;

    // The key writes to one file are chained under.
    static QString chainKey(const QUrl& destination);

private:
    struct Tail {
        QUuid id;
        TaskHandle<PNGFileExportResult> task;
    };
    struct State {
        std::map<QUuid, TaskHandle<PNGFileExportResult>> pending;
        QHash<QString, Tail> tails;
    };
    struct Write {
        QUuid id;
        QString key;
        QUrl destination;
        std::shared_ptr<DocumentReference> protection;
        std::optional<TaskHandle<PNGFileExportResult>> previous;
        Data data;
        Writer writer;
        Completion completion;
    };

    static Task<PNGFileExportResult> written(std::weak_ptr<State> state, Write write);
    static Task<PNGFileExportResult> produced(const Write& write);
    static Task<QByteArray> recipeBytes(ImageExportRecipe recipe, RenderedPNGSourcePointer cache,
                                        QUrl destination);
    static Task<void> awaitPending(std::shared_ptr<State> state);

    Writer m_writer;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vistrel
