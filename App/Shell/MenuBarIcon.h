#pragma once

#include <QColor>
#include <QIcon>

namespace vistrel {

// The tray icon: a viewfinder of four corners around a dot in `ink`, the panel's foreground
// colour (trays on Linux do not tint icons). Painted at whatever size the tray asks for, so
// that no image plugin loads before the first capture.
QIcon menuBarIcon(const QColor& ink);

} // namespace vistrel
