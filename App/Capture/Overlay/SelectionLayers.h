#pragma once

#include "VistrelKit/Foundation/Rect.h"

#include <QColor>
#include <QImage>
#include <QRegion>

#include <optional>

class QPainter;

namespace vistrel {

// What one overlay draws under its badges, in the view's space (points, y upward): the
// shapes of the frozen-image layers, rebuilt by every layer update and compared with the
// last ones so that only the changed area is repainted.
struct SelectionLayers {
    struct Stroke {
        Rect rect;
        double width = 1;
        QColor color;
        bool operator==(const Stroke&) const = default;
    };
    struct WindowHover {
        Rect rect;
        QColor fill;
        QColor border;
        double borderWidth = 1;
        bool operator==(const WindowHover&) const = default;
    };

    // The eight white resize handles of an editable region, 7 points square.
    struct Handles {
        Rect rect;
        double strokeWidth = 1;
        QColor stroke;
        bool operator==(const Handles&) const = default;
    };

    // Everything outside this rectangle is dimmed; none: nothing is.
    std::optional<Rect> dimmedSelection;
    std::optional<Stroke> underlay;
    std::optional<Stroke> border;
    // The corner marks of this rectangle.
    std::optional<Stroke> corners;
    std::optional<WindowHover> windowHover;
    std::optional<Handles> handles;

    bool operator==(const SelectionLayers&) const = default;

    // The part of a view of the given height (points) whose pixels differ between the two.
    static QRegion changedRegion(const SelectionLayers& before, const SelectionLayers& after,
                                 double viewWidth, double viewHeight);

    // Paints the frozen image and the layers into the area; the painter works in the widget's
    // space (points, y downward) of a view of the given size.
    void paint(QPainter& painter, const QImage& frozen, const QRegion& area, double viewWidth,
               double viewHeight) const;
};

} // namespace vistrel
