#pragma once

#include "App/Kit/Chrome/ChromeColor.h"

#include <QMetaObject>

#include <functional>

class QObject;
class QScreen;
class QString;
class QWidget;

namespace vistrel {

// The one visual language of every window: adaptive colour tokens and the shared operations
// that decide whether the interface may animate, reveal a view, centre a window and announce.
namespace Chrome {

const ChromeColor& surface();      // fill of floating bars and panels
const ChromeColor& context();      // fill of context panels
const ChromeColor& canvas();       // background of windows and canvases
const ChromeColor& stroke();       // hairlines and outlines
const ChromeColor& text();         // primary text, glyphs, the tint of control fills
const ChromeColor& secondary();    // secondary text and labels
const ChromeColor& inverseText();  // text and glyphs on a fill of `text`
const ChromeColor& linearIndigo(); // accent: success tick, selection bar

// Calls `callback` on the main thread whenever the accessibility display options change,
// until `context` is destroyed or the connection is broken.
QMetaObject::Connection observeAccessibilityChanges(QObject* context,
                                                    std::function<void()> callback);

// Whether the view may animate now: the interface is not prohibited, the view is in a visible
// window, neither it nor an ancestor is hidden, and the user has not asked to reduce motion.
bool shouldAnimate(const QWidget* view);

// With no screen the window is centred by the platform's rule; with one it takes at most the
// screen's available size and is centred on it.
void center(QWidget* window, QScreen* screen);

// A divider surface one point wide and `height` points high.
QWidget* divider(double height, QWidget* parent = nullptr);

// Plays the arrival animation on the view: the larger capture variant, or the small one when
// the view appears because of a pointer action. Nothing plays where the view may not animate.
void reveal(QWidget* view, bool capture);

// Asks assistive technologies to speak the text, unless the interface is prohibited.
void announce(const QString& text);

} // namespace Chrome

} // namespace vistrel
