#pragma once

namespace vistrel::CompositingManager {

// Whether a compositing manager runs on the default screen (it owns "_NET_WM_CM_S<n>"): only
// then do translucent windows show what lies beneath them. False away from X11.
bool isRunning();

} // namespace vistrel::CompositingManager
