// The store's library thumbnails.

#include "VistrelKit/Library/DocumentStore.h"

#include "VistrelKit/Document/DocumentAssetFiles.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

namespace vistrel {

namespace {

using Thumbnail = DocumentThumbnails::Thumbnail;

template <class Variant>
DocumentThumbnails::Failure thumbnailFailure(Variant error) {
    return std::visit([](auto alternative) { return DocumentThumbnails::Failure(alternative); },
                      std::move(error));
}

// Decodes and draws away from the store, which goes on with other calls meanwhile.
Task<Thumbnail> rendered(QByteArray png, ShotDocument document, DocumentAssets assets) {
    co_await resumeOn(ThreadPool::shared());
    checkCancellation();
    auto asset = ImageAsset::fromArchivedPngData(png, DocumentStore::thumbnailDimension);
    if (!asset)
        co_return failure(asset.error());
    checkCancellation();
    if ((*asset)->pixelSize() != document.pixelSize)
        co_return failure(DocumentFailure::invalid);
    auto image =
        ImageRenderer::preview(RenderSnapshot(*asset, std::move(document), std::move(assets)),
                               DocumentStore::thumbnailDimension);
    if (!image)
        co_return failure(thumbnailFailure(image.error()));
    co_return *std::move(image);
}

} // namespace

Task<DocumentStore::StoreResult<QImage>> DocumentStore::thumbnail(QUuid id) {
    co_await resumeOn(m_executor);
    auto document = m_manifests.document(id);
    if (!document)
        co_return failure(document.error());
    auto image = co_await thumbnail(*std::move(document));
    if (!image)
        co_return failure(storeError(image.error()));
    co_return *std::move(image);
}

Task<Thumbnail> DocumentStore::thumbnail(ShotDocument document) {
    co_await resumeOn(m_executor);
    checkCancellation();
    auto valid = document.validated();
    if (!valid)
        co_return failure(thumbnailFailure(valid.error()));
    auto shotFolder = m_manifests.openFolder(valid->id);
    if (!shotFolder)
        co_return failure(shotFolder.error());
    auto png = shotFolder->read(QStringLiteral("source.png"), maximumSourceBytes);
    if (!png)
        co_return failure(png.error());
    auto assets = DocumentAssetFiles(*shotFolder).load(valid->edits.assetReferences());
    if (!assets)
        co_return failure(thumbnailFailure(assets.error()));
    checkCancellation();
    auto image = co_await rendered(*std::move(png), *std::move(valid), *std::move(assets));
    checkCancellation();
    co_return image;
}

} // namespace vistrel
