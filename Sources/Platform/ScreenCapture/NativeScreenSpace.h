#pragma once

#include "Platform/ScreenCapture/ScreenDisplay.h"

#include <QPoint>
#include <QRect>
#include <QRectF>

#include <vector>

namespace vistrel {

// The edge between X11's root-window pixels (y downward) and the model's points (y upward
// from the bottom left of the primary display). Qt scales each screen by its own ratio about
// the screen's top-left corner, which keeps its native position: a screen at native (x, y) of
// w by h pixels and ratio r lies at (x, y) with w / r by h / r points in Qt's space. Every
// conversion therefore goes through the display that shows the pixels, never one global factor.
class NativeScreenSpace {
public:
    // The displays with their native geometry and scale; the first is the primary.
    explicit NativeScreenSpace(std::vector<ScreenDisplay> displays);

    // The display's rectangle in Qt's logical space.
    static QRectF logicalGeometry(const QRect& nativeGeometry, double scale);
    // The model frame of a display given the primary display's logical geometry.
    static Rect frame(const QRectF& logicalGeometry, const QRectF& primaryLogicalGeometry);

    // The display that shows most of a native rectangle (the primary when none does).
    const ScreenDisplay* displayShowing(const QRect& native) const;

    Rect fromNative(const QRect& native) const;
    Point fromNative(QPoint native) const;

    const std::vector<ScreenDisplay>& displays() const { return m_displays; }

private:
    std::vector<ScreenDisplay> m_displays;
};

} // namespace vistrel
