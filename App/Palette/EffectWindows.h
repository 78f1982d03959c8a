#pragma once

#include <QWidget>

namespace vistrel {

// The windows of the capture effects: the card, the flashes and the shrink panel only inform,
// so they bypass the window manager (override-redirect), let every click through and never take
// the focus; the countdown bar is a tool window shown without activation. X11 cannot leave them
// out of a display image, so `unmapAll()` takes every one of them off screen first.
namespace EffectWindows {

// An override-redirect, input-transparent window that never takes the focus.
QWidget* informing();
// A tool window that is shown without being activated.
QWidget* tool();

// Unmaps every effect window on screen and waits until the server has done so.
void unmapAll();

} // namespace EffectWindows

} // namespace vistrel
