#include "VistrelKit/Guides/GuideEditingSession.h"

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace vistrel {

namespace {

// The first `count` user-perceived characters of the text.
QString leadingCharacters(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end);
}

void addResourceNames(QSet<QUuid>& names, const GuideDocument& document) {
    for (const GuideStep& step : document.steps)
        names.insert(step.resourceID);
}

} // namespace

GuideEditingSession::GuideEditingSession(const QString& title)
    : m_document(GuideDocument::make(QUuid::createUuid(), title, GuideDocument::Theme::light, {})) {
}

GuideEditingSession::GuideEditingSession(const GuideSnapshot& snapshot)
    : m_document(snapshot.document())
    , m_resources(snapshot.resources()) {
}

Result<GuideSnapshot, GuideWorkFailure> GuideEditingSession::snapshot() const {
    GuideResources named;
    for (const GuideStep& step : m_document.steps) {
        if (const auto image = m_resources.constFind(step.resourceID); image != m_resources.cend())
            named.insert(step.resourceID, *image);
    }
    return GuideSnapshot::make(m_document, std::move(named));
}

bool GuideEditingSession::commit(const GuideDocument& next) {
    if (next.id != m_document.id || !next.validated())
        return false;
    for (const GuideStep& step : next.steps) {
        if (!m_resources.contains(step.resourceID))
            return false;
    }
    if (next == m_document)
        return true;
    m_past.push_back(m_document);
    if (qsizetype(m_past.size()) > maximumHistory)
        m_past.pop_front();
    m_future.clear();
    m_document = next;
    prune();
    changed();
    return true;
}

Result<QUuid, GuideFailure> GuideEditingSession::append(const RenderSnapshot& image,
                                                        const std::optional<QString>& title) {
    const Failure<GuideFailure> full{GuideFailure::capacity};
    if (m_resources.size() >= maximumHeldImages)
        return full;
    if (qsizetype(m_document.steps.size()) >= GuideDocument::maximumSteps)
        return full;
    if (!fitsCharge(image))
        return full;
    const QUuid resourceID = QUuid::createUuid();
    const GuideStep step{QUuid::createUuid(), resourceID,
                         title.value_or(leadingCharacters(image.document().title,
                                                          GuideDocument::maximumTitleCharacters)),
                         QString()};
    GuideDocument next = m_document;
    next.steps.push_back(step);
    if (!commitWithImage(next, resourceID, image))
        return failure(GuideFailure::invalid);
    return step.id;
}

Result<void, GuideWorkFailure> GuideEditingSession::replaceImage(const QUuid& stepID,
                                                                 const RenderSnapshot& image) {
    GuideDocument next = m_document;
    const auto step =
        std::find_if(next.steps.begin(), next.steps.end(),
                     [&](const GuideStep& candidate) { return candidate.id == stepID; });
    if (step == next.steps.end())
        return failure(GuideWorkFailure(GuideFailure::invalid));
    if (m_resources.size() >= maximumHeldImages)
        return failure(GuideWorkFailure(GuideFailure::capacity));
    if (const auto shot = image.document().validated(); !shot)
        return failure(std::visit([](auto kind) { return GuideWorkFailure(kind); }, shot.error()));
    if (const auto assets = image.validateAssets(); !assets)
        return failure(GuideWorkFailure(assets.error()));
    if (!fitsCharge(image))
        return failure(GuideWorkFailure(GuideFailure::capacity));
    const QUuid resourceID = QUuid::createUuid();
    step->resourceID = resourceID;
    if (!commitWithImage(next, resourceID, image))
        return failure(GuideWorkFailure(GuideFailure::invalid));
    return {};
}

void GuideEditingSession::undo() {
    if (m_past.empty())
        return;
    m_future.push_back(std::move(m_document));
    m_document = std::move(m_past.back());
    m_past.pop_back();
    prune();
    changed();
}

void GuideEditingSession::redo() {
    if (m_future.empty())
        return;
    m_past.push_back(std::move(m_document));
    m_document = std::move(m_future.back());
    m_future.pop_back();
    prune();
    changed();
}

std::int64_t GuideEditingSession::imageCharge(const RenderSnapshot& image) {
    std::int64_t charge = image.asset()->retainedSourceCharge() + image.assets().byteCount();
    for (const Annotation& annotation : image.document().edits.annotations) {
        if (annotation.image)
            charge += annotation.image->pngData().size();
    }
    return charge;
}

bool GuideEditingSession::fitsCharge(const RenderSnapshot& image) const {
    std::int64_t total = imageCharge(image);
    for (const RenderSnapshot& held : std::as_const(m_resources))
        total += imageCharge(held);
    return total <= maximumImageCharge;
}

bool GuideEditingSession::commitWithImage(const GuideDocument& next, const QUuid& resourceID,
                                          const RenderSnapshot& image) {
    m_resources.insert(resourceID, image);
    if (commit(next))
        return true;
    m_resources.remove(resourceID);
    return false;
}

void GuideEditingSession::prune() {
    QSet<QUuid> named;
    addResourceNames(named, m_document);
    for (const GuideDocument& document : m_past)
        addResourceNames(named, document);
    for (const GuideDocument& document : m_future)
        addResourceNames(named, document);
    m_resources.removeIf([&](const auto& entry) { return !named.contains(entry.key()); });
}

void GuideEditingSession::changed() {
    if (onChange)
        onChange();
}

} // namespace vistrel
