#include "VistrelKit/Clips/ClipSession.h"

#include "VistrelKit/Values/LibraryTags.h"

namespace vistrel {

ClipSession::ClipSession(ClipDocument document, QUrl sourceURL, DateSource now)
    : m_document(std::move(document))
    , m_sourceURL(std::move(sourceURL))
    , m_now(std::move(now)) {
}

Result<void, ClipFailure> ClipSession::setRange(const ClipRange& range) {
    if (const auto checked = range.validated(m_document.duration); !checked)
        return failure(checked.error());
    if (m_document.range.isEquivalent(range))
        return {};
    m_past.push_back(m_document.range);
    if (m_past.size() > historyLimit)
        m_past.erase(m_past.begin());
    m_future.clear();
    m_document.range = range;
    changed();
    return {};
}

void ClipSession::undo() {
    step(m_past, m_future);
}

void ClipSession::redo() {
    step(m_future, m_past);
}

// Every range in either stack came from the past, so together they never exceed the limit.
void ClipSession::step(std::vector<ClipRange>& from, std::vector<ClipRange>& to) {
    if (from.empty())
        return;
    const ClipRange restored = from.back();
    from.pop_back();
    to.push_back(m_document.range);
    m_document.range = restored;
    changed();
}

bool ClipSession::setTitle(const QString& title) {
    const auto valid = LibraryTags::validTitle(title);
    if (!valid)
        return false;
    if (*valid == m_document.title)
        return true;
    m_document.title = *valid;
    changed();
    return true;
}

void ClipSession::setKept(bool kept) {
    if (kept == m_document.kept)
        return;
    m_document.kept = kept;
    changed();
}

ClipSnapshot ClipSession::snapshot() const {
    return {m_document, m_sourceURL};
}

void ClipSession::changed() {
    ++m_document.revision;
    m_document.modifiedAt = m_now();
    if (onChange)
        onChange();
}

} // namespace vistrel
