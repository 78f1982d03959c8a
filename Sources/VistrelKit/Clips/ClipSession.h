#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Clips/ClipRange.h"
#include "VistrelKit/Clips/ClipSnapshot.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ClipFailure.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

namespace vistrel {

// The live state of one open clip on the main thread: its manifest, its movie, and the undo
// history of its trim range. Title and keep changes apply at once, outside the history.
class ClipSession {
public:
    static constexpr std::size_t historyLimit = 100;
    using DateSource = std::function<QDateTime()>;

    // Nothing is validated: the store hands over validated documents.
    ClipSession(ClipDocument document, QUrl sourceURL,
                DateSource now = &QDateTime::currentDateTimeUtc);

    const ClipDocument& document() const { return m_document; }
    const QUrl& sourceURL() const { return m_sourceURL; }
    // Oldest first.
    const std::vector<ClipRange>& past() const { return m_past; }
    const std::vector<ClipRange>& future() const { return m_future; }
    bool canUndo() const { return !m_past.empty(); }
    bool canRedo() const { return !m_future.empty(); }

    // Called after every change of the document, once it holds the new state.
    std::function<void()> onChange;

    // A range that does not fit the clip is ClipFailure::invalid; one equivalent to the
    // current range changes nothing.
    Result<void, ClipFailure> setRange(const ClipRange& range);
    void undo();
    void redo();
    // False when the library's title rule refuses the title; the stored title is trimmed.
    bool setTitle(const QString& title);
    void setKept(bool kept);

    ClipSnapshot snapshot() const;

private:
    void step(std::vector<ClipRange>& from, std::vector<ClipRange>& to);
    void changed();

    ClipDocument m_document;
    QUrl m_sourceURL;
    DateSource m_now;
    std::vector<ClipRange> m_past;
    std::vector<ClipRange> m_future;
};

} // namespace vistrel
