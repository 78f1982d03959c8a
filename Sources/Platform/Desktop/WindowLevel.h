#pragma once

namespace vistrel {

// Keeps a mapped X11 window above others, or lets it go, by asking the window manager
// (_NET_WM_STATE_ABOVE client messages). Changing Qt's stays-on-top flag instead rewrites the
// window's type and decoration hints, and window managers answer that by re-framing and
// refocusing it. Nothing happens off X11.
struct WindowLevel {
    static void setAbove(unsigned long window, bool above);
    // Whether the window's state holds _NET_WM_STATE_ABOVE, as the window manager keeps it.
    static bool isAbove(unsigned long window);
};

} // namespace vistrel
