#include "VistrelKit/Document/DocumentSession.h"

#include "VistrelKit/Values/LibraryTags.h"

#include <map>

namespace vistrel {

DocumentSession::DocumentSession(ImageAsset::Pointer asset, ShotDocument document,
                                 DocumentAssets assets)
    : m_asset(std::move(asset))
    , m_document(std::move(document))
    , m_assets(std::move(assets))
    , m_currentImages(imageBytes(m_document.edits))
    , m_currentReferences(m_document.edits.assetReferences()) {
}

DocumentSession::DocumentSession(ImageAsset::Pointer asset, const QString& title)
    : DocumentSession(asset, ShotDocument::make(QUuid::createUuid(), title, asset->pixelSize()),
                      DocumentAssets::empty()) {
}

bool DocumentSession::commit(const EditState& edits, const DocumentAssets& adding) {
    if (!edits.validated(m_asset->pixelSize()))
        return false;
    if (edits == m_document.edits)
        return true;

    History past = m_past;
    past.push_back(currentEntry());
    if (past.size() > maximumUndoSteps)
        past.erase(past.begin());
    const Step next = entry(edits);
    History future;
    prune(past, future, next->images);

    std::vector<DocumentAssetReference> references = next->references;
    for (const Step& step : past)
        references.insert(references.end(), step->references.begin(), step->references.end());
    auto resolved = resources(references, adding);
    if (!resolved)
        return false;

    m_past = std::move(past);
    m_future.clear();
    m_document.edits = next->edits;
    m_currentImages = next->images;
    m_currentReferences = next->references;
    m_assets = *std::move(resolved);
    changed();
    return true;
}

void DocumentSession::undo() {
    if (m_past.empty())
        return;
    History past = m_past;
    const Step restored = past.back();
    past.pop_back();
    History future = m_future;
    future.push_back(currentEntry());
    restore(restored, std::move(past), std::move(future));
}

void DocumentSession::redo() {
    if (m_future.empty())
        return;
    History future = m_future;
    const Step restored = future.back();
    future.pop_back();
    History past = m_past;
    past.push_back(currentEntry());
    restore(restored, std::move(past), std::move(future));
}

void DocumentSession::restore(const Step& restored, History past, History future) {
    prune(past, future, restored->images);
    std::vector<DocumentAssetReference> references = restored->references;
    for (const History* steps : {&past, &future})
        for (const Step& step : *steps)
            references.insert(references.end(), step->references.begin(), step->references.end());
    auto resolved = resources(references, DocumentAssets::empty());
    if (!resolved)
        return;

    m_past = std::move(past);
    m_future = std::move(future);
    m_document.edits = restored->edits;
    m_currentImages = restored->images;
    m_currentReferences = restored->references;
    m_assets = *std::move(resolved);
    changed();
}

bool DocumentSession::setTitle(const QString& title) {
    const auto valid = LibraryTags::validTitle(title);
    if (!valid)
        return false;
    if (*valid != m_document.title) {
        m_document.title = *valid;
        changed();
    }
    return true;
}

void DocumentSession::setKept(bool kept) {
    if (kept == m_document.kept)
        return;
    m_document.kept = kept;
    changed();
}

RenderSnapshot DocumentSession::snapshot() const {
    auto narrowed = m_assets.selecting(m_currentReferences);
    return RenderSnapshot(m_asset, m_document, narrowed ? *std::move(narrowed) : m_assets);
}

DocumentSession::ImageBytes DocumentSession::imageBytes(const EditState& edits) {
    ImageBytes images;
    for (const Annotation& annotation : edits.annotations) {
        if (annotation.image)
            images.insert(annotation.image->contentIdentity(), annotation.image->pngData().size());
        if (annotation.imageReference)
            images.insert(annotation.imageReference->digest(),
                          annotation.imageReference->byteCount());
    }
    if (edits.output && edits.output->frame && edits.output->frame->image)
        images.insert(edits.output->frame->image->digest(),
                      edits.output->frame->image->byteCount());
    return images;
}

DocumentSession::Step DocumentSession::entry(const EditState& edits) {
    return std::make_shared<const HistoryEntry>(
        HistoryEntry{edits, imageBytes(edits), edits.assetReferences()});
}

DocumentSession::Step DocumentSession::currentEntry() const {
    return std::make_shared<const HistoryEntry>(
        HistoryEntry{m_document.edits, m_currentImages, m_currentReferences});
}

// Drops the oldest undo steps, then the redo steps farthest away, until the pictures of the
// current state and the kept steps fit the budget; a picture shared by several states counts
// once, and the current state's pictures are never dropped.
void DocumentSession::prune(History& past, History& future, const ImageBytes& current) {
    struct Holding {
        std::int64_t bytes = 0;
        int holders = 0;
    };
    QHash<QString, Holding> table;
    std::int64_t total = 0;
    const auto hold = [&](const ImageBytes& images) {
        for (auto image = images.cbegin(); image != images.cend(); ++image) {
            Holding& holding = table[image.key()];
            if (holding.holders++ == 0) {
                holding.bytes = image.value();
                total += image.value();
            }
        }
    };
    const auto release = [&](const ImageBytes& images) {
        for (auto image = images.cbegin(); image != images.cend(); ++image) {
            const auto holding = table.find(image.key());
            if (--holding->holders == 0) {
                total -= holding->bytes;
                table.erase(holding);
            }
        }
    };

    hold(current);
    for (const History* steps : {&past, &future})
        for (const Step& step : *steps)
            hold(step->images);
    while (total > historyImageBudgetBytes) {
        History& steps = past.empty() ? future : past;
        if (steps.empty())
            break;
        release(steps.front()->images);
        steps.erase(steps.begin());
    }
}

Result<DocumentAssets, DocumentFailure>
DocumentSession::resources(const std::vector<DocumentAssetReference>& references,
                           const DocumentAssets& adding) const {
    std::map<QString, DocumentAsset> chosen;
    for (const DocumentAssetReference& reference : references) {
        auto held = m_assets.asset(reference);
        if (!held)
            held = adding.asset(reference);
        if (!held)
            return failure(DocumentFailure::invalid);
        chosen.emplace(reference.digest(), *std::move(held));
    }
    std::vector<DocumentAsset> list;
    list.reserve(chosen.size());
    for (auto& [digest, asset] : chosen)
        list.push_back(std::move(asset));
    return DocumentAssets::make(list);
}

void DocumentSession::changed() {
    m_document.recordChange();
    if (m_onChange)
        m_onChange();
}

} // namespace vistrel
