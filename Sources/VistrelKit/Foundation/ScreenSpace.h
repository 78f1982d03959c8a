#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"

#include <QPointF>
#include <QRectF>

namespace vistrel {

// The edge between the two screen spaces: stored and modelled geometry has its origin at the
// bottom left of the primary display with y upward; X11 and Qt place theirs at the top left of
// the root window with y downward, and the primary display need not start there.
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
