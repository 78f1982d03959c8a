#include "App/Kit/Pictures/EditorToolGlyph.h"

#include <QPainter>
#include <QPainterPath>

namespace vistrel::EditorToolGlyph {

namespace {

void polyline(QPainterPath& path, std::initializer_list<QPointF> points, bool closed = false) {
    auto point = points.begin();
    path.moveTo(*point);
    for (++point; point != points.end(); ++point)
        path.lineTo(*point);
    if (closed)
        path.closeSubpath();
}

QPainterPath roundedRect(QRectF rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath toolPath(EditorTool tool) {
    QPainterPath p;
    switch (tool) {
    case EditorTool::select:
        polyline(p, {{5, 3}, {18, 14}, {12, 14}, {15, 20}, {12, 21.5}, {9, 15.5}, {5, 19}}, true);
        break;
    case EditorTool::crop:
        polyline(p, {{7, 3}, {7, 17}, {21, 17}});
        polyline(p, {{3, 7}, {17, 7}, {17, 21}});
        break;
    case EditorTool::arrow:
        polyline(p, {{4.5, 19.5}, {19, 5}});
        polyline(p, {{8.5, 5}, {19, 5}, {19, 15.5}});
        break;
    case EditorTool::rectangle:
        p.addRoundedRect(QRectF(3.5, 5, 17, 14), 1.5, 1.5);
        break;
    case EditorTool::ellipse:
        p.addEllipse(QRectF(3.5, 3.5, 17, 17));
        break;
    case EditorTool::text:
        polyline(p, {{4, 8}, {4, 5}, {20, 5}, {20, 8}});
        polyline(p, {{12, 5}, {12, 20}});
        polyline(p, {{9, 20}, {15, 20}});
        break;
    case EditorTool::pen:
        p.moveTo(4, 17);
        p.cubicTo(10, 7, 17, 0, 12.5, 5);
        p.cubicTo(8, 10, 5, 24, 10.5, 17);
        p.cubicTo(16, 8, 23, 5, 19, 10);
        p.cubicTo(12, 19, 15, 22, 19, 19);
        break;
    case EditorTool::highlight:
        polyline(p, {{5, 16}, {5.5, 12}, {15, 2.5}, {20.5, 8}, {11, 17.5}, {7, 18}});
        polyline(p, {{12.5, 5}, {18, 10.5}});
        polyline(p, {{5.5, 12}, {11, 17.5}});
        polyline(p, {{4, 21}, {20, 21}});
        break;
    case EditorTool::redact:
        break; // painted by its own shapes
    case EditorTool::line:
        polyline(p, {{4, 20}, {20, 4}});
        break;
    case EditorTool::number:
        p.addEllipse(QRectF(3, 3, 18, 18));
        polyline(p, {{10, 9}, {12, 7}, {12, 17}});
        polyline(p, {{9, 17}, {15, 17}});
        break;
    case EditorTool::magnifier:
        p.addEllipse(QRectF(3, 3, 13, 13));
        polyline(p, {{15, 15}, {21, 21}});
        polyline(p, {{6, 9.5}, {13, 9.5}});
        polyline(p, {{9.5, 6}, {9.5, 13}});
        break;
    case EditorTool::spotlight:
        p.addEllipse(QRectF(6, 6, 12, 12));
        polyline(p, {{12, 2}, {12, 4}});
        polyline(p, {{12, 20}, {12, 22}});
        polyline(p, {{2, 12}, {4, 12}});
        polyline(p, {{20, 12}, {22, 12}});
        break;
    case EditorTool::image:
        p.addRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        polyline(p, {{4, 18}, {10, 11}, {14, 15}, {17, 12}, {21, 17}});
        p.addEllipse(QRectF(15, 7, 3, 3));
        break;
    case EditorTool::curvedArrow:
        p.moveTo(4, 20);
        p.cubicTo(20, 22, 8, 2, 20, 5);
        polyline(p, {{11, 5}, {20, 5}, {20, 14}});
        break;
    case EditorTool::callout:
        p.addRoundedRect(QRectF(7, 3, 15, 12), 3, 3);
        polyline(p, {{7, 13}, {3, 21}, {12, 15}});
        polyline(p, {{10, 7}, {18, 7}});
        polyline(p, {{10, 11}, {16, 11}});
        break;
    case EditorTool::eyedropper:
        polyline(p, {{5, 19}, {6, 14}, {16, 4}, {20, 8}, {10, 18}}, true);
        polyline(p, {{13, 5}, {19, 11}});
        polyline(p, {{4, 20}, {7, 20}});
        break;
    case EditorTool::ruler:
        p.addRoundedRect(QRectF(3, 7, 18, 10), 1, 1);
        polyline(p, {{6, 7}, {6, 11}});
        polyline(p, {{10, 7}, {10, 13}});
        polyline(p, {{14, 7}, {14, 11}});
        polyline(p, {{18, 7}, {18, 13}});
        break;
    }
    return p;
}

void paintRedaction(QPainter& painter, const QColor& tint, RedactionStyle style) {
    if (style == RedactionStyle::mosaic) {
        for (const double y : {4.0, 10.0, 16.0})
            for (const double x : {4.0, 10.0, 16.0})
                painter.fillRect(QRectF(x, y, 4, 4), tint);
        return;
    }
    painter.fillPath(roundedRect(QRectF(3, 6.5, 18, 11), 1.5), tint);
}

} // namespace

bool isFilled(EditorTool tool, ShapeFillStyle fillStyle) {
    switch (tool) {
    case EditorTool::select:
    case EditorTool::redact:
        return true;
    case EditorTool::rectangle:
    case EditorTool::ellipse:
        return fillStyle == ShapeFillStyle::solid;
    default:
        return false;
    }
}

Glyph image(EditorTool tool, ShapeFillStyle fillStyle, RedactionStyle redactionStyle) {
    return Glyph(EditorTools::localizedName(tool), side,
                 [tool, fillStyle, redactionStyle](QPainter& painter, const QColor& tint) {
                     if (tool == EditorTool::redact) {
                         paintRedaction(painter, tint, redactionStyle);
                         return;
                     }
                     const QPainterPath path = toolPath(tool);
                     if (isFilled(tool, fillStyle)) {
                         painter.fillPath(path, tint);
                         return;
                     }
                     painter.strokePath(
                         path, QPen(tint, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                 });
}

} // namespace vistrel::EditorToolGlyph
