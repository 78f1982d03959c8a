#pragma once

#include "VistrelKit/Foundation/Rect.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

// What the illustration's parts share: its scene and the conversions they draw with.
namespace vistrel::IllustrationGeometry {

// The scene, in points, y up.
inline constexpr QSizeF sceneSize{440, 176};
inline constexpr Rect sceneBounds{0, 0, 440, 176};

inline QRectF qtRect(const Rect& rect) {
    return QRectF(rect.minX(), rect.minY(), rect.width(), rect.height());
}

// A grey of that white level.
inline QColor white(double level, double alpha = 1) {
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

} // namespace vistrel::IllustrationGeometry
