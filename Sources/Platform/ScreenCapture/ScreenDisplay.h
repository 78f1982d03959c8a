#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QRect>
#include <QString>

#include <cstdint>

namespace vistrel {

// The colour-space names a display reports.
namespace ColorSpaceName {
inline const QString sRGB = QStringLiteral("sRGB");
inline const QString displayP3 = QStringLiteral("Display P3");
} // namespace ColorSpaceName

// One entry of the screen list: a connected display as the desktop shows it.
struct ScreenDisplay {
    // Stable while the display stays connected: the RandR output, or for a monitor without
    // one, its name atom with the top bit set (X ids never have it).
    std::uint32_t displayID = 0;
    // The name Qt gives the screen (QScreen::name()).
    QString name;
    // In model space (points, y upward from the bottom left of the primary display).
    Rect frame;
    // The frame without the panels that the desktop reserves (struts).
    Rect visibleFrame;
    // Device pixels per point.
    double scale = 1;
    QString colorSpaceName = ColorSpaceName::sRGB;
    // Where the display lies on the X11 root window, in pixels (y downward).
    QRect nativeGeometry;

    PixelSize physicalPixelSize() const {
        return {nativeGeometry.width(), nativeGeometry.height()};
    }

    bool operator==(const ScreenDisplay&) const = default;
};

} // namespace vistrel
