#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"

#include <QPointF>
#include <QRectF>

namespace vistrel {

// The edge between the model's space and Qt's. One side is the model's points: stored and
// modelled geometry, origin at the bottom left of the primary display, y upward. The other is
// Qt's logical coordinates (QScreen::geometry(), widget and cursor positions): origin at the
// top left of the virtual desktop, y downward, each screen scaled by its own device pixel
// ratio. Neither side is X11's native pixels; that edge, which converts per screen with its
// ratio and native geometry, is NativeScreenSpace in the capture layer.
class ScreenSpace {
public:
    // The primary display's geometry in Qt's space (QScreen::geometry() of the primary screen).
    explicit ScreenSpace(const QRectF& primaryScreenGeometry);

    Point fromQt(QPointF point) const;
    QPointF toQt(Point point) const;
    // The corner that is the top left in Qt becomes the bottom left here, and back.
    Rect fromQt(const QRectF& rect) const;
    QRectF toQt(const Rect& rect) const;

private:
    QPointF m_primaryBottomLeft; // in Qt's space
};

} // namespace vistrel
