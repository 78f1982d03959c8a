#include "VistrelKit/Editing/InlineTextGeometry.h"

#include "VistrelKit/Document/AnnotationGeometry.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace vistrel::InlineTextGeometry {

namespace {

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool usableFontSize(double size) {
    return size >= 4 && size <= 2048;
}

} // namespace

QFont font(double pixelSize, AnnotationFontWeight weight, const AnnotationAppearance& appearance) {
    QFont result;
    if (!appearance.fontName.isEmpty())
        result.setFamily(appearance.fontName);
    result.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    result.setWeight(qtFontWeight(weight));
    return result;
}

std::optional<PixelRect> entryBounds(PixelPoint point, double fontSize, const PixelRect& c,
                                     bool autoWidth) {
    if (!finite({point.x, point.y, fontSize, c.x, c.y, c.width, c.height}) ||
        !usableFontSize(fontSize) || c.width <= 0 || c.height <= 0)
        return std::nullopt;
    const double maxX = c.x + c.width;
    const double maxY = c.y + c.height;
    if (point.x < c.x || point.y < c.y || point.x >= maxX || point.y >= maxY)
        return std::nullopt;
    const double w0 = autoWidth ? 1.5 * fontSize : std::max(3 * fontSize, 120.0);
    const double w = std::min(w0, c.width);
    const double h = std::min(1.5 * fontSize, c.height);
    const double x = std::min(maxX - w, point.x);
    const double y = std::min(maxY - h, point.y);
    return PixelRect{x, y, std::min(maxX - x, std::max(w, 380.0)), h};
}

std::optional<InputBounds> inputBounds(double layoutHeight, double fontSize, const PixelRect& rect,
                                       const PixelRect& c, bool moveToFit) {
    if (!finite({layoutHeight, fontSize, rect.x, rect.y, rect.width, c.x, c.y, c.width,
                 c.height}) ||
        layoutHeight < 0 || !usableFontSize(fontSize) || rect.width <= 0 || c.width <= 0 ||
        c.height <= 0)
        return std::nullopt;
    const double maxY = c.y + c.height;
    if (rect.x < c.x || rect.y < c.y || rect.x >= c.x + c.width || rect.y >= maxY)
        return std::nullopt;
    const double h = std::max(1.5 * fontSize, std::ceil(layoutHeight) + 2);
    const double k = std::min(c.height, h);
    double y = rect.y;
    if (moveToFit && maxY - k < rect.y)
        y = maxY - k;
    const double room = maxY - y;
    return InputBounds{{rect.x, y, rect.width, std::min(room, h)}, room < h};
}

std::optional<PixelRect> fittedBounds(const Annotation& annotation, const PixelRect& c) {
    const PixelRect anchor = AnnotationGeometry::textBounds(annotation);
    if (!usableFontSize(annotation.fontSize) || !finite({anchor.x, anchor.y, anchor.width}) ||
        c.width <= 0 || c.height <= 0)
        return std::nullopt;
    const QFontMetricsF metrics(
        font(annotation.fontSize, annotation.fontWeight, annotation.appearance));
    const double right = c.x + c.width;
    const double available = std::max(1.0, right - anchor.x);
    const double wrapWidth = annotation.appearance.autoWidth ? available
                                                             : std::min(anchor.width, available);
    const QRectF used = metrics.boundingRect(QRectF(0, 0, wrapWidth, 1e6),
                                             Qt::TextWordWrap | Qt::AlignLeft,
                                             annotation.text.isEmpty() ? " " : annotation.text);
    const double width = annotation.appearance.autoWidth
                             ? std::min(available, std::ceil(used.width()) + 2)
                             : wrapWidth;
    const double height = std::max(1.5 * annotation.fontSize, std::ceil(used.height()) + 2);
    const double x = std::clamp(anchor.x, c.x, std::max(c.x, right - width));
    const double y = std::clamp(anchor.y, c.y, std::max(c.y, c.y + c.height - height));
    return PixelRect{x, y, width, std::min(height, c.y + c.height - y)};
}

} // namespace vistrel::InlineTextGeometry
