#pragma once

#include <QIcon>

namespace vistrel {

// The tray icon: a viewfinder of four corners around a dot, a mask the desktop tints. Painted
// at whatever size the tray asks for, so that no image plugin loads before the first capture.
QIcon menuBarIcon();

} // namespace vistrel
