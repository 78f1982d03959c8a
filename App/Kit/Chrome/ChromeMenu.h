#pragma once

class QAction;
class QMenu;
class QString;

namespace vistrel::ChromeMenu {

// Adds an item for a text that carries its chord in parentheses ("Zoom In (Ctrl++)"): the
// item shows the title alone and the chord in the menu's shortcut column. A text without a
// readable chord is shown whole.
QAction* addCommand(QMenu* menu, const QString& titleWithChord);

} // namespace vistrel::ChromeMenu
