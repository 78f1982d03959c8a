#pragma once

#include "Platform/ScreenCapture/ScreenDisplay.h"
#include "VistrelKit/Foundation/Rect.h"

#include <QColor>
#include <QString>

#include <optional>

namespace vistrel {

// How one capture is made: 32-bit BGRA pixels (QImage::Format_RGB32 or ARGB32 premultiplied)
// at the best resolution, scaled to width by height when the content has another size.
struct StreamConfiguration {
    // The image's size; 0 keeps the grab's own.
    int width = 0;
    int height = 0;
    bool showsCursor = false;
    // Window captures: leave out the window's shadow; draw the parts of the window that lie
    // off screen or under other windows as well.
    bool ignoreShadowsSingleWindow = false;
    bool ignoreGlobalClipSingleWindow = false;
    // What shows through a window's transparent pixels.
    QColor backgroundColor = Qt::transparent;
    // Display captures: the part of the display in points from its top-left corner; the whole
    // display when none.
    std::optional<Rect> sourceRect;
    QString colorSpaceName = ColorSpaceName::sRGB;
};

} // namespace vistrel
