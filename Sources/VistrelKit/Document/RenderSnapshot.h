#pragma once

#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Runtime/Result.h"

#include <QImage>

namespace vistrel {

// Everything one render needs at one moment: the source image, a copy of the document and the
// pictures it references. Immutable, so work on any thread reads it without seeing later edits.
class RenderSnapshot {
public:
    RenderSnapshot(ImageAsset::Pointer asset, ShotDocument document, DocumentAssets assets);
    // For an image that exists only as a decoded bitmap, such as a composed picture.
    static RenderSnapshot fromImage(const QImage& image, ShotDocument document,
                                    DocumentAssets assets);

    const ImageAsset::Pointer& asset() const { return m_asset; }
    const ShotDocument& document() const { return m_document; }
    const DocumentAssets& assets() const { return m_assets; }

    // The decoded source image, as the asset gives it.
    Result<QImage, ImageFailure> image() const;

    // Whether every picture the edits reference is held with its digest, byte count and pixel
    // size; ids are not compared and unreferenced assets are allowed.
    Result<void, DocumentFailure> validateAssets() const;

private:
    ImageAsset::Pointer m_asset;
    ShotDocument m_document;
    DocumentAssets m_assets;
};

} // namespace vistrel
