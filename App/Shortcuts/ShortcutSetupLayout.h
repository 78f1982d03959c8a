#pragma once

class QWidget;

namespace vistrel {

// Places a settings panel at the top of a window, inside a vertical scroll area, with insets of
// 24 points at the sides and 16 at the top and bottom. A window already laid out is left as
// it is.
namespace ShortcutSetupLayout {
void install(QWidget* view, QWidget* window);
}

} // namespace vistrel
