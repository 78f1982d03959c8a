#pragma once

#include "VistrelKit/Document/Annotation.h"

#include <QHash>
#include <QPainter>
#include <QRectF>
#include <QUuid>

#include <vector>

namespace vistrel {

// Draws annotations in source pixels (y down) on a painter already mapped to them: the
// canvas's way to put the live annotation list on screen. Pen strokes being dragged are shifted
// through `translations`, keeping their points.
class MarkupPainter {
public:
    static void draw(QPainter& painter, const std::vector<Annotation>& annotations,
                     const QHash<QUuid, PixelPoint>& translations, const QRectF& canvasRect);

private:
    static void drawOne(QPainter& painter, const Annotation& annotation);
};

} // namespace vistrel
