#include "VistrelKit/Output/OutputProjection.h"

#include <cmath>
#include <functional>

namespace vistrel {

namespace {

using Rotation = OutputTransform::Rotation;

bool isProjectableSource(const PixelRect& rect) {
    const auto finite = [](double value) { return std::isfinite(value); };
    return finite(rect.x) && finite(rect.y) && finite(rect.width) && finite(rect.height) &&
           std::abs(rect.x) <= OutputProjection::maximumCoordinate &&
           std::abs(rect.y) <= OutputProjection::maximumCoordinate && rect.width > 0 &&
           rect.width <= OutputProjection::maximumSide && rect.height > 0 &&
           rect.height <= OutputProjection::maximumSide;
}

bool isOutputSize(PixelSize size) {
    return size.width >= 1 && size.width <= OutputProjection::maximumSide && size.height >= 1 &&
           size.height <= OutputProjection::maximumSide &&
           size.width * size.height <= OutputProjection::maximumPixels;
}

bool isQuarterTurn(Rotation rotation) {
    return rotation == Rotation::clockwise90 || rotation == Rotation::clockwise270;
}

// The mapping of one source point, step by step: local, turned, flipped, padded and scaled.
struct PointMapping {
    PixelRect source;
    OutputTransform transform;
    double padding;
    double turnedWidth;
    double turnedHeight;
    double scaleX;
    double scaleY;

    QPointF operator()(double u, double v) const {
        const double lx = u - source.x;
        const double ly = v - source.y;
        double rx = lx;
        double ry = ly;
        switch (transform.rotation) {
        case Rotation::zero:
            break;
        case Rotation::clockwise90:
            rx = source.height - ly;
            ry = lx;
            break;
        case Rotation::half:
            rx = source.width - lx;
            ry = source.height - ly;
            break;
        case Rotation::clockwise270:
            rx = ly;
            ry = source.width - lx;
            break;
        }
        if (transform.flipHorizontal)
            rx = turnedWidth - rx;
        if (transform.flipVertical)
            ry = turnedHeight - ry;
        return {scaleX * (padding + rx), scaleY * (padding + ry)};
    }
};

QTransform affineThrough(const std::function<QPointF(double, double)>& map) {
    const QPointF origin = map(0, 0);
    const QPointF unitX = map(1, 0) - origin;
    const QPointF unitY = map(0, 1) - origin;
    return QTransform(unitX.x(), unitX.y(), unitY.x(), unitY.y(), origin.x(), origin.y());
}

} // namespace

OutputProjection::OutputProjection(const PixelRect& sourceRect, PixelSize pixelSize,
                                   const PixelRect& contentRect, const QTransform& sourceToOutput)
    : m_sourceRect(sourceRect)
    , m_pixelSize(pixelSize)
    , m_contentRect(contentRect)
    , m_sourceToOutput(sourceToOutput) {
}

Result<OutputProjection, ProjectionFailure>
OutputProjection::make(const PixelRect& sourceRect, const std::optional<OutputStyle>& style,
                       std::optional<PixelSize> pixelSize) {
    if (!isProjectableSource(sourceRect))
        return failure(ImageFailure::invalidSize);
    const OutputTransform transform =
        style ? style->transform : OutputTransform{Rotation::zero, false, false};
    double padding = 0;
    if (style && style->frame) {
        if (!style->frame->validated())
            return failure(DocumentFailure::invalid);
        padding = style->frame->padding;
    }
    const bool turned = isQuarterTurn(transform.rotation);
    const double turnedWidth = turned ? sourceRect.height : sourceRect.width;
    const double turnedHeight = turned ? sourceRect.width : sourceRect.height;
    const PixelSize natural{static_cast<std::int64_t>(std::ceil(turnedWidth + 2 * padding)),
                            static_cast<std::int64_t>(std::ceil(turnedHeight + 2 * padding))};
    const PixelSize output = pixelSize.value_or(natural);
    if (!isOutputSize(natural) || !isOutputSize(output))
        return failure(ImageFailure::invalidSize);

    const double scaleX = static_cast<double>(output.width) / static_cast<double>(natural.width);
    const double scaleY = static_cast<double>(output.height) / static_cast<double>(natural.height);
    const PointMapping mapping{sourceRect,   transform, padding, turnedWidth,
                               turnedHeight, scaleX,    scaleY};
    const PixelRect content{padding * scaleX, padding * scaleY, turnedWidth * scaleX,
                            turnedHeight * scaleY};
    return OutputProjection(sourceRect, output, content, affineThrough(mapping));
}

QTransform OutputProjection::outputToSource() const {
    return m_sourceToOutput.inverted();
}

PixelPoint OutputProjection::outputPoint(PixelPoint source) const {
    const QPointF mapped = m_sourceToOutput.map(QPointF(source.x, source.y));
    return {mapped.x(), mapped.y()};
}

PixelPoint OutputProjection::sourcePoint(PixelPoint output) const {
    const QPointF mapped = outputToSource().map(QPointF(output.x, output.y));
    return {mapped.x(), mapped.y()};
}

QTransform OutputProjection::quartzTransform(double sourceHeight) const {
    const double outputHeight = static_cast<double>(m_pixelSize.height);
    const auto flipped = [&](double u, double v) {
        const QPointF mapped = m_sourceToOutput.map(QPointF(u, v));
        return QPointF(mapped.x(), outputHeight - mapped.y());
    };
    // A bottom-left source point (u, v) is the top-left point (u, sourceHeight - v).
    return affineThrough([&](double u, double v) { return flipped(u, sourceHeight - v); });
}

} // namespace vistrel
