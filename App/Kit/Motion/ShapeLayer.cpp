#include "App/Kit/Motion/ShapeLayer.h"

#include <QPainter>
#include <QPen>

namespace vistrel {

ShapeLayer::ShapeLayer(const QString& name, QObject* parent)
    : PresentationLayer(name, parent) {
}

void ShapeLayer::setFillColor(const QColor& color) {
    m_fill = color;
    presentationChanged();
}

void ShapeLayer::setStrokeColor(const QColor& color) {
    m_stroke = color;
    presentationChanged();
}

void ShapeLayer::setLineWidth(double width) {
    m_lineWidth = width;
    presentationChanged();
}

void ShapeLayer::draw(QPainter& painter, const Presented& shown, double time) const {
    PresentationLayer::draw(painter, shown, time);
    const QPainterPath shape = presentedPath(LayerKey::path, time);
    if (shape.isEmpty())
        return;
    if (m_fill.alpha() > 0)
        painter.fillPath(shape, m_fill);
    if (m_stroke.alpha() > 0 && m_lineWidth > 0)
        painter.strokePath(shape,
                           QPen(m_stroke, m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

} // namespace vistrel
