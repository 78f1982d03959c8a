#pragma once

#include <QRegion>

namespace vistrel {

// Whether the desktop composites translucent windows, and the input shape of a window. Without
// a compositor an X11 window shows its transparent pixels black, so a window with soft edges
// or shadows must be shaped to its content; with one it may draw them and take the pointer
// only where its content is.
struct DesktopCompositing {
    // A compositing manager holds the display's "_NET_WM_CM_S<screen>" selection. False off X11.
    static bool isActive();
    // The part of the native window that takes the pointer, in its device pixels; nothing
    // happens off X11.
    static void setInputRegion(unsigned long window, const QRegion& region);
};

} // namespace vistrel
