#include "VistrelKit/Rendering/ImageRenderer.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Rendering/AnnotationDrawing.h"
#include "VistrelKit/Rendering/CanvasDrawing.h"
#include "VistrelKit/Rendering/MarkupRenderResources.h"
#include "VistrelKit/Rendering/ShadowLayer.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QColorSpace>
#include <QLinearGradient>

#include <cmath>

namespace vistrel {

namespace {

// Ends the interval on every way out, failures and cancellation included.
class RenderInterval {
public:
    RenderInterval()
        : m_token(Performance::begin("Render")) {}
    RenderInterval(const RenderInterval&) = delete;
    RenderInterval& operator=(const RenderInterval&) = delete;
    ~RenderInterval() { Performance::end("Render", m_token); }

private:
    Performance::Token m_token;
};

bool sizesAgree(const RenderSnapshot& snapshot) {
    return snapshot.asset()->pixelSize() == snapshot.document().pixelSize;
}

Result<void, RenderFailure> checkSnapshot(const RenderSnapshot& snapshot) {
    if (auto document = snapshot.document().validated(); !document)
        return failure(document.error());
    if (auto assets = snapshot.validateAssets(); !assets)
        return failure(assets.error());
    return {};
}

QImage inSrgb(const QImage& image) {
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        return image.convertedToColorSpace(QColorSpace::SRgb);
    return image;
}

// The annotations handed to the preparation: the edits' own, and a picture that only decodes
// the frame's background image alongside them.
std::vector<Annotation> annotationsToPrepare(const EditState& edits) {
    std::vector<Annotation> annotations = edits.annotations;
    if (edits.output && edits.output->frame && edits.output->frame->image) {
        Annotation background(AnnotationKind::image);
        background.points = {PixelPoint{0, 0}};
        background.lineWidth = 4;
        background.fontSize = 28;
        background.imageReference = edits.output->frame->image;
        annotations.push_back(std::move(background));
    }
    return annotations;
}

// An untouched capture renders as its source laid on a transparent bitmap. For premultiplied
// pixels that draw is exact (source over nothing is the source), so the source itself is the
// output: the same pixels without painting or copying any of them.
std::optional<QImage> untouchedSource(const RenderSnapshot& snapshot) {
    const ShotDocument& document = snapshot.document();
    // A document that fails its checks is drawn the long way, which reports why.
    if (document.content || document.edits != EditState{} || !checkSnapshot(snapshot))
        return std::nullopt;
    const RenderInterval interval;
    checkCancellation();
    auto full = snapshot.asset()->image();
    if (!full || (full->format() != QImage::Format_ARGB32_Premultiplied &&
                  full->format() != QImage::Format_RGBA8888_Premultiplied))
        return std::nullopt;
    const QColorSpace space = full->colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        return std::nullopt;
    QImage output = *std::move(full);
    if (!space.isValid())
        output.setColorSpace(QColorSpace::SRgb);
    checkCancellation();
    return output;
}

struct Composition {
    const RenderSnapshot& snapshot;
    const OutputProjection& projection;
    std::optional<QImage> source;
    const MarkupRenderResources& resources;
};

// The layers inside the frame: canvas, source, annotations and border, in source pixels.
void drawContent(QPainter& painter, const Composition& composition) {
    const ShotDocument& document = composition.snapshot.document();
    const EditState& edits = document.edits;
    const std::optional<OutputFrame> frame =
        edits.output ? edits.output->frame : std::optional<OutputFrame>();
    if (frame)
        painter.setClipPath(
            CanvasDrawing::roundedRect(CanvasDrawing::rectOf(composition.projection.contentRect()),
                                       frame->cornerRadius),
            Qt::IntersectClip);
    painter.setTransform(composition.projection.sourceToOutput(), true);
    const PixelRect& canvas = composition.projection.sourceRect();
    CanvasDrawing::clipCanvas(painter, edits.canvas, canvas);
    CanvasDrawing::drawCanvasBackground(painter, edits.canvas, canvas);
    if (composition.source)
        painter.drawImage(
            QRectF(0, 0, double(document.pixelSize.width), double(document.pixelSize.height)),
            *composition.source);
    AnnotationDrawing::drawAnnotations(painter, edits.annotations, &composition.resources, canvas);
    CanvasDrawing::drawCanvasBorder(painter, edits.canvas, canvas);
}

Result<QImage, RenderFailure> compose(const RenderSnapshot& snapshot,
                                      std::optional<int> maxDimension,
                                      std::optional<PixelSize> pixelSize) {
    const RenderInterval interval;
    checkCancellation();
    if (auto checked = checkSnapshot(snapshot); !checked)
        return failure(checked.error());
    const ShotDocument& document = snapshot.document();
    const EditState& edits = document.edits;
    const PixelRect sourceRect = document.outputRect();
    VISTREL_TRY(const OutputProjection projection,
                OutputProjection::make(sourceRect, edits.output));
    const PixelSize natural = projection.pixelSize();

    double scale = 1;
    if (maxDimension) {
        const double ratio =
            double(*maxDimension) / double(std::max(natural.width, natural.height));
        if (ratio < 1)
            scale = ratio;
    }
    PixelSize size{std::max<std::int64_t>(1, std::int64_t(std::ceil(scale * natural.width))),
                   std::max<std::int64_t>(1, std::int64_t(std::ceil(scale * natural.height)))};
    if (pixelSize) {
        size = *pixelSize;
        // Only a check of the requested size: drawing scales the natural projection.
        if (auto checked = OutputProjection::make(sourceRect, edits.output, size); !checked)
            return failure(checked.error());
    }

    QImage output(int(size.width), int(size.height), QImage::Format_ARGB32_Premultiplied);
    if (output.isNull())
        return failure(ImageFailure::invalidSize);
    output.setColorSpace(QColorSpace::SRgb);
    output.fill(Qt::transparent);

    std::optional<QImage> source;
    if (!document.content) {
        const ImageAsset& asset = *snapshot.asset();
        const QImage& preview = asset.preview();
        const double previewScale =
            std::min(double(preview.height()) / double(document.pixelSize.height),
                     double(preview.width()) / double(document.pixelSize.width));
        if (!maxDimension || scale > previewScale) {
            VISTREL_TRY(const QImage full, asset.image());
            source = inSrgb(full);
        } else {
            source = inSrgb(preview);
        }
    }
    checkCancellation();

    const auto regions = MarkupRenderResources::blurRegions(edits.annotations, document.pixelSize,
                                                            sourceRect, scale);
    VISTREL_TRY(const MarkupRenderResources resources,
                MarkupRenderResources::prepare(*snapshot.asset(), annotationsToPrepare(edits),
                                               snapshot.assets(), nullptr, regions));

    QPainter painter(&output);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1);
    painter.scale(double(size.width) / double(natural.width),
                  double(size.height) / double(natural.height));

    const std::optional<OutputFrame> frame =
        edits.output ? edits.output->frame : std::optional<OutputFrame>();
    if (frame)
        ImageRenderer::drawOutputBackground(painter, *frame, natural, &resources);
    const Composition composition{snapshot, projection, std::move(source), resources};
    if (frame && frame->shadow.enabled) {
        const QRectF content = CanvasDrawing::rectOf(projection.contentRect());
        drawWithShadow(painter, frame->shadow, painter.transform().mapRect(content),
                       [&](QPainter& layer) { drawContent(layer, composition); });
    } else {
        painter.save();
        drawContent(painter, composition);
        painter.restore();
    }
    painter.end();
    checkCancellation();
    return output;
}

} // namespace

Result<QImage, RenderFailure> ImageRenderer::render(const RenderSnapshot& snapshot) {
    if (!sizesAgree(snapshot))
        return failure(ImageFailure::invalidSize);
    if (std::optional<QImage> source = untouchedSource(snapshot))
        return *std::move(source);
    return compose(snapshot, std::nullopt, std::nullopt);
}

Result<QImage, RenderFailure> ImageRenderer::render(const RenderSnapshot& snapshot,
                                                    PixelSize pixelSize) {
    if (!sizesAgree(snapshot))
        return failure(ImageFailure::invalidSize);
    return compose(snapshot, std::nullopt, pixelSize);
}

Result<QImage, RenderFailure> ImageRenderer::preview(const RenderSnapshot& snapshot,
                                                     int maxDimension) {
    checkCancellation();
    if (auto checked = checkSnapshot(snapshot); !checked)
        return failure(checked.error());
    if (maxDimension < 1 || !sizesAgree(snapshot))
        return failure(ImageFailure::invalidSize);
    const ShotDocument& document = snapshot.document();
    const QImage& stored = snapshot.asset()->preview();
    const std::int64_t largerSide = std::max(document.pixelSize.width, document.pixelSize.height);
    if (!document.content && document.edits == EditState{} &&
        std::max(stored.width(), stored.height()) ==
            std::min<std::int64_t>(largerSide, maxDimension))
        return stored;
    return compose(snapshot, maxDimension, std::nullopt);
}

void ImageRenderer::drawOutputBackground(QPainter& painter, const OutputFrame& frame,
                                         PixelSize size, const MarkupRenderResources* resources) {
    const QRectF area(0, 0, double(size.width), double(size.height));
    painter.save();
    painter.setOpacity(painter.opacity() * std::clamp(frame.opacity, 0.0, 1.0));
    switch (frame.background) {
    case OutputFrame::Background::solid:
        painter.fillRect(area, CanvasDrawing::colorOf(frame.color));
        break;
    case OutputFrame::Background::gradient: {
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, CanvasDrawing::colorOf(frame.color));
        gradient.setColorAt(1, CanvasDrawing::colorOf(frame.secondaryColor));
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(area, gradient);
        break;
    }
    case OutputFrame::Background::image: {
        if (!frame.image || !resources)
            break;
        const auto found = resources->images().find(frame.image->id());
        if (found == resources->images().end())
            break;
        const QImage& image = found->second;
        const double factor =
            std::max(area.width() / image.width(), area.height() / image.height());
        const QSizeF drawn(factor * image.width(), factor * image.height());
        painter.setClipRect(area, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF((area.width() - drawn.width()) / 2,
                                         (area.height() - drawn.height()) / 2),
                                 drawn),
                          image);
        break;
    }
    }
    painter.restore();
}

} // namespace vistrel
