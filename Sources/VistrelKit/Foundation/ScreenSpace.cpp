#include "VistrelKit/Foundation/ScreenSpace.h"

namespace vistrel {

ScreenSpace::ScreenSpace(const QRectF& primaryScreenGeometry)
    : m_primaryBottomLeft(primaryScreenGeometry.normalized().bottomLeft()) {
}

Point ScreenSpace::fromQt(QPointF point) const {
    return {point.x() - m_primaryBottomLeft.x(), m_primaryBottomLeft.y() - point.y()};
}

QPointF ScreenSpace::toQt(Point point) const {
    return {point.x + m_primaryBottomLeft.x(), m_primaryBottomLeft.y() - point.y};
}

Rect ScreenSpace::fromQt(const QRectF& rect) const {
    const QRectF normal = rect.normalized();
    return Rect(fromQt(normal.bottomLeft()), Size{normal.width(), normal.height()});
}

QRectF ScreenSpace::toQt(const Rect& rect) const {
    const Rect standard = rect.standardized();
    return QRectF(toQt(Point{standard.minX(), standard.maxY()}),
                  QSizeF(standard.width(), standard.height()));
}

} // namespace vistrel
