#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/ImageOutput/ImageCompositionConfiguration.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentAssetReference.h"
#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QImage>
#include <QString>

#include <vector>

namespace vistrel {

// Where 2 to 64 images go in one composed image, and the composed shot made from them:
//
//     const auto layout = ImageCompositionLayout::make(references, configuration);
//     const auto preview = layout->preview(assets, 800);
//     const auto shot = layout->makeDocument(assets, title);
//
// The composed shot holds the flattened composition as its source and every input again as an
// editable image annotation over its own pixels. A plain value; preview() and makeDocument()
// run on the calling task and stop with CancellationError when it is cancelled.
class ImageCompositionLayout {
public:
    static constexpr std::size_t minimumInputs = 2;
    static constexpr std::size_t maximumInputs = 64;
    static constexpr std::int64_t maximumSide = 32'768;
    static constexpr std::int64_t maximumPixels = 32'000'000;

    struct Placement {
        DocumentAssetReference image;
        // Top left origin, y down; fractions allowed.
        PixelRect rect;
        double opacity = 1;
        bool operator==(const Placement&) const = default;
    };

    // Invalid for options out of range or a count outside 2 to 64; invalidSize for a composed
    // side above 32,768 or more than 32,000,000 pixels.
    static Result<ImageCompositionLayout, RenderFailure>
    make(const std::vector<DocumentAssetReference>& images,
         const ImageCompositionConfiguration& configuration);

    PixelSize pixelSize() const { return m_pixelSize; }
    const ImageCompositionConfiguration& configuration() const { return m_configuration; }
    const std::vector<Placement>& placements() const { return m_placements; }

    // `assets` must hold every input's PNG under its digest, else invalid.
    Result<QImage, RenderFailure> preview(const DocumentAssets& assets, int maxDimension) const;
    Result<RenderSnapshot, RenderFailure> makeDocument(const DocumentAssets& assets,
                                                       const QString& title) const;

private:
    ImageCompositionLayout(PixelSize pixelSize, ImageCompositionConfiguration configuration,
                           std::vector<Placement> placements);

    // One image annotation per placement over the canvas colour.
    EditState initialEdits() const;
    // A transparent pixel cropped out to the composed size, so the inputs draw from their
    // assets alone.
    Result<RenderSnapshot, RenderFailure> temporarySnapshot(const DocumentAssets& assets,
                                                            const QString& title) const;

    PixelSize m_pixelSize;
    ImageCompositionConfiguration m_configuration;
    std::vector<Placement> m_placements;
};

} // namespace vistrel
