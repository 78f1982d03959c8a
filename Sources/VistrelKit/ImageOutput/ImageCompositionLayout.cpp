#include "VistrelKit/ImageOutput/ImageCompositionLayout.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

using Mode = ImageCompositionConfiguration::Mode;

struct Arrangement {
    std::vector<PixelRect> rects;
    double width = 0;
    double height = 0;
};

Arrangement arranged(const std::vector<DocumentAssetReference>& images,
                     const ImageCompositionConfiguration& configuration) {
    const double scale = configuration.scale;
    const double s = configuration.spacing;
    const double f = ImageCompositionConfiguration::factor(configuration.alignment);
    std::vector<double> w, h;
    for (const DocumentAssetReference& image : images) {
        w.push_back(double(image.pixelSize().width) * scale);
        h.push_back(double(image.pixelSize().height) * scale);
    }
    const double W = *std::max_element(w.begin(), w.end());
    const double H = *std::max_element(h.begin(), h.end());
    const std::size_t n = images.size();

    Arrangement result;
    switch (configuration.mode) {
    case Mode::vertical: {
        double y = 0;
        for (std::size_t i = 0; i < n; ++i) {
            result.rects.push_back({f * (W - w[i]), y, w[i], h[i]});
            y += h[i] + s;
        }
        result.width = W;
        result.height = y - s;
        break;
    }
    case Mode::horizontal: {
        double x = 0;
        for (std::size_t i = 0; i < n; ++i) {
            result.rects.push_back({x, f * (H - h[i]), w[i], h[i]});
            x += w[i] + s;
        }
        result.width = x - s;
        result.height = H;
        break;
    }
    case Mode::grid: {
        const std::size_t c = std::min(std::size_t(configuration.columns), n);
        const std::size_t r = (n + c - 1) / c;
        for (std::size_t i = 0; i < n; ++i) {
            const double column = double(i % c);
            const double row = double(i / c);
            result.rects.push_back(
                {column * (W + s) + f * (W - w[i]), row * (H + s) + f * (H - h[i]), w[i], h[i]});
        }
        result.width = double(c) * W + s * double(c - 1);
        result.height = double(r) * H + s * double(r - 1);
        break;
    }
    case Mode::overlay:
        for (std::size_t i = 0; i < n; ++i)
            result.rects.push_back({f * (W - w[i]), f * (H - h[i]), w[i], h[i]});
        result.width = W;
        result.height = H;
        break;
    }
    return result;
}

// A total within 1e-8 of a whole number is that number; anything else rounds up.
std::optional<std::int64_t> wholeSide(double total) {
    if (!(total > 0 && total <= double(ImageCompositionLayout::maximumSide)))
        return std::nullopt;
    const double nearest = std::round(total);
    const double whole = std::abs(total - nearest) <= 1e-8 ? nearest : std::ceil(total);
    return std::max<std::int64_t>(1, std::int64_t(whole));
}

Result<ImageAsset::Pointer, RenderFailure> transparentPixel() {
    QImage pixel(1, 1, QImage::Format_RGBA8888_Premultiplied);
    if (pixel.isNull())
        return failure(ImageFailure::encoding);
    pixel.setColorSpace(QColorSpace::SRgb);
    pixel.fill(Qt::transparent);
    auto asset = ImageAsset::fromImage(pixel, QUuid::createUuid());
    if (!asset)
        return failure(asset.error());
    return std::move(asset).value();
}

ShotDocument composedDocument(std::int64_t schemaVersion, const QString& title, PixelSize size,
                              EditState edits) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), title, size);
    document.schemaVersion = schemaVersion;
    document.edits = std::move(edits);
    return document;
}

} // namespace

ImageCompositionLayout::ImageCompositionLayout(PixelSize pixelSize,
                                               ImageCompositionConfiguration configuration,
                                               std::vector<Placement> placements)
    : m_pixelSize(pixelSize)
    , m_configuration(configuration)
    , m_placements(std::move(placements)) {
}

Result<ImageCompositionLayout, RenderFailure>
ImageCompositionLayout::make(const std::vector<DocumentAssetReference>& images,
                             const ImageCompositionConfiguration& configuration) {
    VISTREL_TRY(const ImageCompositionConfiguration valid, configuration.validated());
    if (images.size() < minimumInputs || images.size() > maximumInputs)
        return failure(DocumentFailure::invalid);
    const Arrangement arrangement = arranged(images, valid);
    const auto width = wholeSide(arrangement.width);
    const auto height = wholeSide(arrangement.height);
    if (!width || !height || *width * *height > maximumPixels)
        return failure(ImageFailure::invalidSize);
    std::vector<Placement> placements;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const bool overlaid = valid.mode == Mode::overlay && i > 0;
        placements.push_back(
            {images[i], arrangement.rects[i], overlaid ? valid.overlayOpacity : 1});
    }
    return ImageCompositionLayout(PixelSize{*width, *height}, valid, std::move(placements));
}

EditState ImageCompositionLayout::initialEdits() const {
    EditState edits;
    for (const Placement& placement : m_placements) {
        Annotation image(AnnotationKind::image);
        image.points = {
            {placement.rect.x, placement.rect.y},
            {placement.rect.x + placement.rect.width, placement.rect.y + placement.rect.height}};
        image.imageReference = placement.image;
        image.opacity = placement.opacity;
        image.color = InkColor::redInk;
        image.lineWidth = 4;
        image.fontSize = 28;
        edits.annotations.push_back(std::move(image));
    }
    edits.canvas =
        CanvasStyle{m_configuration.background, m_configuration.backgroundOpacity, CanvasBorder{}};
    return edits;
}

Result<RenderSnapshot, RenderFailure>
ImageCompositionLayout::temporarySnapshot(const DocumentAssets& assets,
                                          const QString& title) const {
    checkCancellation();
    VISTREL_TRY(ImageAsset::Pointer pixel, transparentPixel());
    EditState edits = initialEdits();
    edits.crop = m_pixelSize.bounds();
    ShotDocument document = composedDocument(6, title, pixel->pixelSize(), std::move(edits));
    std::vector<DocumentAssetReference> references;
    for (const Placement& placement : m_placements)
        references.push_back(placement.image);
    VISTREL_TRY(DocumentAssets selected, assets.selecting(references));
    return RenderSnapshot(std::move(pixel), std::move(document), std::move(selected));
}

Result<QImage, RenderFailure> ImageCompositionLayout::preview(const DocumentAssets& assets,
                                                              int maxDimension) const {
    VISTREL_TRY(const RenderSnapshot snapshot, temporarySnapshot(assets, QString()));
    return ImageRenderer::preview(snapshot, maxDimension);
}

Result<RenderSnapshot, RenderFailure>
ImageCompositionLayout::makeDocument(const DocumentAssets& assets, const QString& title) const {
    const auto token = Performance::begin("ComposeImages");
    struct EndInterval {
        Performance::Token token;
        ~EndInterval() { Performance::end("ComposeImages", token); }
    } interval{token};

    VISTREL_TRY(const RenderSnapshot temporary, temporarySnapshot(assets, title));
    VISTREL_TRY(const QImage composed, ImageRenderer::render(temporary));
    checkCancellation();
    auto asset = ImageAsset::fromImage(composed, QUuid::createUuid());
    if (!asset)
        return failure(asset.error());
    EditState edits = temporary.document().edits;
    edits.crop.reset();
    ShotDocument document = composedDocument(7, title, m_pixelSize, std::move(edits));
    document.content = DocumentContentKind::composition;
    return RenderSnapshot(std::move(asset).value(), std::move(document), temporary.assets());
}

} // namespace vistrel
