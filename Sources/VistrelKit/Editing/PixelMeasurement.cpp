#include "VistrelKit/Editing/PixelMeasurement.h"

#include "VistrelKit/Values/UnicodeText.h"

#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

constexpr double labelOffset = 6;
constexpr double labelBoxSide = 21;
constexpr double labelBoxWidth = 380;

bool acceptable(PixelPoint point) {
    return std::isfinite(point.x) && std::isfinite(point.y) &&
           std::abs(point.x) <= PixelMeasurement::largestCoordinate &&
           std::abs(point.y) <= PixelMeasurement::largestCoordinate;
}

bool inside(double x, double y, const PixelRect& rect) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

Annotation newAnnotation(AnnotationKind kind, const InkColor& color, const QUuid& group) {
    Annotation annotation(kind);
    annotation.color = color;
    annotation.fontSize = 28;
    annotation.groupID = group;
    return annotation;
}

} // namespace

PixelMeasurement::PixelMeasurement(PixelPoint start, PixelPoint end)
    : m_start(start)
    , m_end(end) {
}

Result<PixelMeasurement, DocumentFailure> PixelMeasurement::make(PixelPoint start, PixelPoint end) {
    if (!acceptable(start) || !acceptable(end))
        return refusedDocument;
    return PixelMeasurement(start, end);
}

double PixelMeasurement::width() const {
    return std::abs(m_end.x - m_start.x);
}

double PixelMeasurement::height() const {
    return std::abs(m_end.y - m_start.y);
}

double PixelMeasurement::distance() const {
    return std::hypot(m_end.x - m_start.x, m_end.y - m_start.y);
}

double PixelMeasurement::angleDegrees() const {
    return std::atan2(m_end.y - m_start.y, m_end.x - m_start.x) * 180 / std::numbers::pi;
}

Result<PixelMeasurement, DocumentFailure>
PixelMeasurement::projected(const OutputProjection& projection) const {
    const QPointF start = projection.sourceToOutput().map(QPointF(m_start.x, m_start.y));
    const QPointF end = projection.sourceToOutput().map(QPointF(m_end.x, m_end.y));
    return make({start.x(), start.y()}, {end.x(), end.y()});
}

Result<std::array<Annotation, 2>, DocumentFailure>
PixelMeasurement::annotations(const QString& label, const PixelRect& canvas,
                              const InkColor& color) const {
    if (!(distance() > 0) || !inside(m_start.x, m_start.y, canvas) ||
        !inside(m_end.x, m_end.y, canvas))
        return refusedDocument;
    if (label.isEmpty() || UnicodeText::graphemeCount(label) > maximumLabelCharacters)
        return refusedDocument;
    const double anchorX = (m_start.x + m_end.x) * 0.5 + labelOffset;
    const double anchorY = (m_start.y + m_end.y) * 0.5 + labelOffset;
    const double right = canvas.x + canvas.width;
    const double bottom = canvas.y + canvas.height;
    if (!std::isfinite(anchorX) || !std::isfinite(anchorY) || !std::isfinite(canvas.x) ||
        !std::isfinite(canvas.y) || !std::isfinite(canvas.width) || !std::isfinite(canvas.height) ||
        !(canvas.width > 0) || !(canvas.height > 0) || !inside(anchorX, anchorY, canvas))
        return refusedDocument;
    const double boxHeight = std::min(labelBoxSide, canvas.height);
    const double x = std::min(anchorX, right - std::min(labelBoxSide, canvas.width));
    const double y = std::min(anchorY, bottom - boxHeight);
    const double boxWidth = std::min(right - x, labelBoxWidth);

    const QUuid group = QUuid::createUuid();
    Annotation line = newAnnotation(AnnotationKind::line, color, group);
    line.points = {m_start, m_end};
    line.lineWidth = 2;
    Annotation text = newAnnotation(AnnotationKind::text, color, group);
    text.points = {{x, y}, {x + boxWidth, y + boxHeight}};
    text.lineWidth = 4;
    text.text = label;
    text.fontSize = 14;
    text.fontWeight = AnnotationFontWeight::regular;
    text.appearance.autoWidth = true;
    TextBackground& background = text.appearance.textBackground;
    background.style = TextBackgroundStyle::solidOutline;
    background.color = InkColor{1, 1, 1};
    background.secondaryColor = color;
    background.opacity = 1;
    background.padding = 4;
    background.cornerRadius = 4;
    background.strokeWidth = 1;
    background.glyphStrokeWidth = 2;
    return std::array<Annotation, 2>{line, text};
}

} // namespace vistrel
