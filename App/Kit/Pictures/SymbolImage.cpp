#include "App/Kit/Pictures/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

namespace vistrel {

namespace {

// Every symbol is drawn in a 20 × 20 box, y down, with strokes of 1.6 and round ends: the
// stroked path is outlined in the tint and the filled one filled with it.
constexpr double box = 20;

struct Symbol {
    const char* name;
    void (*draw)(QPainter&, QPainterPath& stroked, QPainterPath& filled);
};

void polyline(QPainterPath& path, std::initializer_list<QPointF> points) {
    auto point = points.begin();
    path.moveTo(*point);
    for (++point; point != points.end(); ++point)
        path.lineTo(*point);
}

void arrowDown(QPainterPath& path) {
    polyline(path, {{10, 4}, {10, 13}});
    polyline(path, {{6.5, 9.5}, {10, 13}, {13.5, 9.5}});
}

const Symbol symbols[] = {
    {"checkmark",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{4, 10.5}, {8, 14.5}, {16, 5.5}});
     }},
    {"xmark",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{5, 5}, {15, 15}});
         polyline(s, {{15, 5}, {5, 15}});
     }},
    {"square", [](QPainter&, QPainterPath& s,
                  QPainterPath&) { s.addRoundedRect(QRectF(3.5, 3.5, 13, 13), 2.5, 2.5); }},
    {"square.on.square",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addRoundedRect(QRectF(6.5, 6.5, 10, 10), 2, 2);
         polyline(s, {{3.5, 12.5}, {3.5, 3.5}, {12.5, 3.5}});
     }},
    {"doc.on.doc",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addRoundedRect(QRectF(7, 6, 9, 11), 1.5, 1.5);
         polyline(s, {{4, 13}, {4, 3}, {12, 3}});
     }},
    {"square.and.arrow.down",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{6.5, 8}, {4, 8}, {4, 17}, {16, 17}, {16, 8}, {13.5, 8}});
         polyline(s, {{10, 2.5}, {10, 12.5}});
         polyline(s, {{7, 9.5}, {10, 12.5}, {13, 9.5}});
     }},
    {"square.and.arrow.up",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{6.5, 8}, {4, 8}, {4, 17}, {16, 17}, {16, 8}, {13.5, 8}});
         polyline(s, {{10, 12.5}, {10, 2.5}});
         polyline(s, {{7, 5.5}, {10, 2.5}, {13, 5.5}});
     }},
    {"arrow.down.circle",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addEllipse(QRectF(2.5, 2.5, 15, 15));
         polyline(s, {{10, 6}, {10, 14}});
         polyline(s, {{7, 11}, {10, 14}, {13, 11}});
     }},
    {"photo",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         s.addRoundedRect(QRectF(2.5, 4, 15, 12), 2, 2);
         polyline(s, {{3, 14.5}, {8, 9.5}, {11.5, 13}, {14, 10.5}, {17, 13.5}});
         f.addEllipse(QRectF(12, 6, 3, 3));
     }},
    {"pin",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{7, 3}, {13, 3}});
         polyline(s, {{8, 3}, {8, 9}, {5.5, 12}, {14.5, 12}, {12, 9}, {12, 3}});
         polyline(s, {{10, 12}, {10, 17.5}});
     }},
    {"pin.fill",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         polyline(f, {{8, 3}, {8, 9}, {5.5, 12}, {14.5, 12}, {12, 9}, {12, 3}});
         f.closeSubpath();
         polyline(s, {{7, 3}, {13, 3}});
         polyline(s, {{10, 12}, {10, 17.5}});
     }},
    {"pencil",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{4, 16}, {4.8, 12.6}, {13, 4.4}, {15.6, 7}, {7.4, 15.2}, {4, 16}});
         polyline(s, {{11.4, 6}, {14, 8.6}});
     }},
    {"text.viewfinder",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{3, 7}, {3, 3}, {7, 3}});
         polyline(s, {{13, 3}, {17, 3}, {17, 7}});
         polyline(s, {{17, 13}, {17, 17}, {13, 17}});
         polyline(s, {{7, 17}, {3, 17}, {3, 13}});
         polyline(s, {{6.5, 7.5}, {13.5, 7.5}});
         polyline(s, {{6.5, 10}, {13.5, 10}});
         polyline(s, {{6.5, 12.5}, {11, 12.5}});
     }},
    {"viewfinder",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{3, 7}, {3, 3}, {7, 3}});
         polyline(s, {{13, 3}, {17, 3}, {17, 7}});
         polyline(s, {{17, 13}, {17, 17}, {13, 17}});
         polyline(s, {{7, 17}, {3, 17}, {3, 13}});
     }},
    {"trash",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{3.5, 5.5}, {16.5, 5.5}});
         polyline(s, {{8, 5.5}, {8, 3}, {12, 3}, {12, 5.5}});
         polyline(s, {{5, 5.5}, {6, 17}, {14, 17}, {15, 5.5}});
     }},
    {"plus",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{10, 4}, {10, 16}});
         polyline(s, {{4, 10}, {16, 10}});
     }},
    {"minus",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{4, 10}, {16, 10}});
     }},
    {"ellipsis",
     [](QPainter&, QPainterPath&, QPainterPath& f) {
         for (const double x : {4.0, 10.0, 16.0})
             f.addEllipse(QPointF(x, 10), 1.6, 1.6);
     }},
    {"chevron.down",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{5, 8}, {10, 13}, {15, 8}});
     }},
    {"arrow.uturn.backward",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.moveTo(5, 8);
         s.lineTo(12, 8);
         s.cubicTo(18, 8, 18, 16, 12, 16);
         s.lineTo(8, 16);
         polyline(s, {{8, 4.5}, {4.5, 8}, {8, 11.5}});
     }},
    {"arrow.uturn.forward",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.moveTo(15, 8);
         s.lineTo(8, 8);
         s.cubicTo(2, 8, 2, 16, 8, 16);
         s.lineTo(12, 16);
         polyline(s, {{12, 4.5}, {15.5, 8}, {12, 11.5}});
     }},
    {"arrow.counterclockwise",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.arcMoveTo(QRectF(3.5, 3.5, 13, 13), 110);
         s.arcTo(QRectF(3.5, 3.5, 13, 13), 110, 290);
         polyline(s, {{4, 3.5}, {5.8, 4.3}, {5.6, 7}});
     }},
    {"lock.fill",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         f.addRoundedRect(QRectF(4, 9, 12, 9), 2, 2);
         s.moveTo(6.5, 9);
         s.lineTo(6.5, 6.5);
         s.arcTo(QRectF(6.5, 3, 7, 7), 180, -180);
         s.lineTo(13.5, 9);
     }},
    {"lock.open",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addRoundedRect(QRectF(4, 9, 12, 9), 2, 2);
         s.moveTo(6.5, 9);
         s.lineTo(6.5, 6.5);
         s.arcTo(QRectF(6.5, 3, 7, 7), 180, -150);
     }},
    {"square.3.layers.3d",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         for (const double y : {3.0, 7.0, 11.0})
             polyline(s, {{10, y}, {17, y + 3}, {10, y + 6}, {3, y + 3}, {10, y}});
     }},
    {"photo.artframe",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addRoundedRect(QRectF(2.5, 3.5, 15, 13), 1.5, 1.5);
         s.addRect(QRectF(5.5, 6.5, 9, 7));
         polyline(s, {{5.5, 13.5}, {8.5, 10}, {10.5, 12}, {12, 10.5}, {14.5, 13.5}});
     }},
    {"text.alignleft",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         for (const auto& [y, right] :
              {std::pair{5.0, 17.0}, {9.0, 12.0}, {13.0, 17.0}, {17.0, 10.0}})
             polyline(s, {{3, y}, {right, y}});
     }},
    {"text.aligncenter",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         for (const auto& [y, half] : {std::pair{5.0, 7.0}, {9.0, 4.5}, {13.0, 7.0}, {17.0, 3.5}})
             polyline(s, {{10 - half, y}, {10 + half, y}});
     }},
    {"text.alignright",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         for (const auto& [y, left] : {std::pair{5.0, 3.0}, {9.0, 8.0}, {13.0, 3.0}, {17.0, 10.0}})
             polyline(s, {{left, y}, {17, y}});
     }},
    {"crop",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{6, 2.5}, {6, 14}, {17.5, 14}});
         polyline(s, {{2.5, 6}, {14, 6}, {14, 17.5}});
     }},
    {"slider.horizontal.3",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         for (const auto& [y, x] : {std::pair{5.0, 12.0}, {10.0, 7.0}, {15.0, 13.0}}) {
             polyline(s, {{3, y}, {17, y}});
             f.addEllipse(QPointF(x, y), 2.2, 2.2);
         }
     }},
    {"exclamationmark.triangle.fill",
     [](QPainter&, QPainterPath&, QPainterPath& f) {
         polyline(f, {{10, 2.5}, {18.5, 17}, {1.5, 17}});
         f.closeSubpath();
         QPainterPath mark;
         mark.addRoundedRect(QRectF(9.1, 7, 1.8, 5.5), 0.9, 0.9);
         mark.addEllipse(QPointF(10, 14.6), 1.1, 1.1);
         f = f.subtracted(mark);
     }},
    {"questionmark.circle",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         s.addEllipse(QRectF(2.5, 2.5, 15, 15));
         s.moveTo(7.5, 8);
         s.cubicTo(7.5, 4.8, 12.5, 4.8, 12.5, 8);
         s.cubicTo(12.5, 10, 10, 10, 10, 12);
         f.addEllipse(QPointF(10, 14.5), 1, 1);
     }},
    {"record.circle",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         s.addEllipse(QRectF(2.5, 2.5, 15, 15));
         f.addEllipse(QPointF(10, 10), 4, 4);
     }},
    {"stop.circle.fill",
     [](QPainter&, QPainterPath&, QPainterPath& f) {
         f.addEllipse(QRectF(2.5, 2.5, 15, 15));
         QPainterPath stop;
         stop.addRoundedRect(QRectF(7, 7, 6, 6), 1, 1);
         f = f.subtracted(stop);
     }},
    {"play.fill",
     [](QPainter&, QPainterPath&, QPainterPath& f) {
         polyline(f, {{6, 3.5}, {16, 10}, {6, 16.5}});
         f.closeSubpath();
     }},
    {"timeline.selection",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         polyline(s, {{2.5, 10}, {17.5, 10}});
         f.addRoundedRect(QRectF(6, 6.5, 8, 7), 1.5, 1.5);
         polyline(s, {{6, 4}, {6, 16}});
         polyline(s, {{14, 4}, {14, 16}});
     }},
    {"pause.fill",
     [](QPainter&, QPainterPath&, QPainterPath& f) {
         f.addRoundedRect(QRectF(5, 4, 3.5, 12), 1, 1);
         f.addRoundedRect(QRectF(11.5, 4, 3.5, 12), 1, 1);
     }},
    {"rectangle.dashed",
     [](QPainter& p, QPainterPath& s, QPainterPath&) {
         QPen pen = p.pen();
         pen.setDashPattern({2, 1.6});
         p.setPen(pen);
         s.addRect(QRectF(3, 5, 14, 10));
     }},
    {"rectangle.inset.filled",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         s.addRoundedRect(QRectF(2.5, 4, 15, 12), 2, 2);
         f.addRoundedRect(QRectF(5, 6.5, 10, 7), 1, 1);
     }},
    {"rectangle.dashed.badge.record",
     [](QPainter& p, QPainterPath& s, QPainterPath& f) {
         QPen pen = p.pen();
         pen.setDashPattern({2, 1.6});
         p.setPen(pen);
         s.addRect(QRectF(2.5, 4, 12, 9));
         f.addEllipse(QPointF(15, 14.5), 3, 3);
     }},
    {"arrow.up.and.down.text.horizontal",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         polyline(s, {{5, 16}, {5, 4}});
         polyline(s, {{2.5, 6.5}, {5, 4}, {7.5, 6.5}});
         polyline(s, {{2.5, 13.5}, {5, 16}, {7.5, 13.5}});
         for (const double y : {6.0, 10.0, 14.0})
             polyline(s, {{10, y}, {17.5, y}});
     }},
    {"macwindow",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addRoundedRect(QRectF(2.5, 3.5, 15, 13), 2, 2);
         polyline(s, {{2.5, 7}, {17.5, 7}});
     }},
    {"display",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addRoundedRect(QRectF(2.5, 3, 15, 10.5), 1.5, 1.5);
         polyline(s, {{10, 13.5}, {10, 16.5}});
         polyline(s, {{6.5, 16.5}, {13.5, 16.5}});
     }},
    {"timer",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addEllipse(QRectF(3, 4.5, 13, 13));
         polyline(s, {{9.5, 11}, {9.5, 7.5}});
         polyline(s, {{8, 2.5}, {11, 2.5}});
     }},
    {"command",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         // A square with a loop out of each corner.
         s.addRect(QRectF(7.5, 7.5, 5, 5));
         for (const QPointF& loop :
              {QPointF(5.5, 5.5), QPointF(14.5, 5.5), QPointF(5.5, 14.5), QPointF(14.5, 14.5)})
             s.addEllipse(loop, 2, 2);
     }},
    {"gearshape",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addEllipse(QPointF(10, 10), 2.6, 2.6);
         s.addEllipse(QPointF(10, 10), 6, 6);
         for (int i = 0; i < 8; ++i) {
             QTransform turn;
             turn.translate(10, 10);
             turn.rotate(i * 45);
             s.moveTo(turn.map(QPointF(0, -6)));
             s.lineTo(turn.map(QPointF(0, -8)));
         }
     }},
    {"magnifyingglass",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addEllipse(QRectF(3, 3, 10, 10));
         polyline(s, {{11.8, 11.8}, {17, 17}});
     }},
    {"film",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addRoundedRect(QRectF(3, 3, 14, 14), 1.5, 1.5);
         polyline(s, {{6.5, 3}, {6.5, 17}});
         polyline(s, {{13.5, 3}, {13.5, 17}});
     }},
    {"bubble.left",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         s.addRoundedRect(QRectF(2.5, 3, 15, 10.5), 3, 3);
         polyline(s, {{5.5, 13.5}, {4.5, 17.5}, {9.5, 13.5}});
     }},
    {"paintpalette",
     [](QPainter&, QPainterPath& s, QPainterPath& f) {
         s.addEllipse(QRectF(2.5, 3, 15, 14));
         for (const QPointF& dot : {QPointF(7, 7.5), QPointF(11.5, 6.5), QPointF(14, 10)})
             f.addEllipse(dot, 1.3, 1.3);
     }},
    {"arrow.down.to.line",
     [](QPainter&, QPainterPath& s, QPainterPath&) {
         arrowDown(s);
         polyline(s, {{4.5, 16.5}, {15.5, 16.5}});
     }},
};

} // namespace

std::optional<Glyph> SymbolImage::named(const QString& name) {
    for (const Symbol& symbol : symbols)
        if (name == QLatin1String(symbol.name))
            return Glyph(name, box, [draw = symbol.draw](QPainter& painter, const QColor& tint) {
                QPainterPath stroked;
                QPainterPath filled;
                draw(painter, stroked, filled);
                painter.drawPath(stroked);
                painter.fillPath(filled, tint);
            });
    return std::nullopt;
}

} // namespace vistrel
