#include "App/Shortcuts/ShortcutSettingsWindow.h"

#include "App/Shortcuts/ShortcutSetupLayout.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QEvent>

namespace vistrel {

ShortcutSettingsWindow::ShortcutSettingsWindow(ShortcutRecovery& recovery, UserDefaults& defaults,
                                               QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_panel(new ShortcutSetupView(QStringLiteral("settings"), recovery, defaults)) {
    setObjectName(QStringLiteral("shortcutSettings"));
    setWindowTitle(L10n::captureShortcut());
    setAttribute(Qt::WA_DeleteOnClose, false);
    ShortcutSetupLayout::install(m_panel, this);
    resize(560, 600);
}

void ShortcutSettingsWindow::present() {
    m_panel->refresh();
    show();
    raise();
    activateWindow();
}

bool ShortcutSettingsWindow::event(QEvent* event) {
    // The desktop's bindings may have changed while the user was in its keyboard settings.
    if (event->type() == QEvent::WindowActivate)
        m_panel->refresh();
    return QWidget::event(event);
}

} // namespace vistrel
