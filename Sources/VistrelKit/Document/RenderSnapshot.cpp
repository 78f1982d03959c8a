#include "VistrelKit/Document/RenderSnapshot.h"

namespace vistrel {

RenderSnapshot::RenderSnapshot(ImageAsset::Pointer asset, ShotDocument document,
                               DocumentAssets assets)
    : m_asset(std::move(asset))
    , m_document(std::move(document))
    , m_assets(std::move(assets)) {
}

RenderSnapshot RenderSnapshot::fromImage(const QImage& image, ShotDocument document,
                                         DocumentAssets assets) {
    return RenderSnapshot(ImageAsset::fromSnapshotImage(image), std::move(document),
                          std::move(assets));
}

Result<QImage, ImageFailure> RenderSnapshot::image() const {
    return m_asset->image();
}

Result<void, DocumentFailure> RenderSnapshot::validateAssets() const {
    for (const DocumentAssetReference& reference : m_document.edits.assetReferences()) {
        if (auto held = m_assets.asset(reference); !held)
            return failure(held.error());
    }
    return {};
}

} // namespace vistrel
