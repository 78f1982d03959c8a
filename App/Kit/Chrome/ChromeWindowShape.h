#pragma once

class QWidget;

namespace vistrel::ChromeWindowShape {

// Keeps a rounded top-level window looking rounded. Without a compositing manager its
// transparent corners would show black, so the window is shaped to its rounded rectangle (an
// X shape through the window mask) on every show and resize; with one the corners stay
// translucent and the window unshaped. The shape lives as long as the window.
void round(QWidget* window, double radius);

} // namespace vistrel::ChromeWindowShape
