#include "App/Kit/Chrome/ChromeMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>

namespace vistrel::ChromeMenu {

QAction* addCommand(QMenu* menu, const QString& titleWithChord) {
    static const QRegularExpression trailingChord(QStringLiteral("^(.+?)\\s*\\(([^()]+)\\)$"));
    const QRegularExpressionMatch match = trailingChord.match(titleWithChord);
    const QKeySequence chord =
        match.hasMatch() ? QKeySequence::fromString(match.captured(2), QKeySequence::PortableText)
                         : QKeySequence();
    const bool readable =
        !chord.isEmpty() && chord.toString(QKeySequence::PortableText) == match.captured(2);
    QAction* action = menu->addAction(readable ? match.captured(1) : titleWithChord);
    if (readable) {
        action->setShortcut(chord);
        action->setShortcutVisibleInContextMenu(true);
    }
    return action;
}

} // namespace vistrel::ChromeMenu
