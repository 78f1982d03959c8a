// The tray icon, and the status menu on desktops that show no tray.

#include "App/Shell/AppDelegate.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "App/Shell/MenuBarIcon.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vistrel {

namespace {

const QString statusMenuHintKey = QStringLiteral("statusMenuHintShown");

} // namespace

void AppDelegate::createStatusItem() {
    if (!m_showsTrayIcon)
        return;
    // Made even without a tray host: Qt shows the icon once a tray appears.
    m_statusItem = new QSystemTrayIcon;
    refreshStatusIcon();
    connect(m_statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    popUpStatusMenu();
            });
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
            &AppDelegate::refreshStatusIcon);
    m_statusItem->show();
}

void AppDelegate::refreshStatusIcon() {
    if (!m_statusItem)
        return;
    // The panel's foreground: light on a dark desktop, dark on a light one.
    const QColor ink = Chrome::text().resolved(ChromeEnvironment::shared().appearance());
    if (m_updateReminderPending) {
        const auto symbol = SymbolImage::named(QStringLiteral("arrow.down.circle"));
        m_statusItem->setIcon(symbol ? symbol->icon(ink) : QIcon());
        m_statusItem->setToolTip(L10n::checkForUpdates());
    } else {
        m_statusItem->setIcon(menuBarIcon(ink));
        m_statusItem->setToolTip(QStringLiteral("Ombrix"));
    }
}

bool AppDelegate::trayAvailable() const {
    return !m_trayAvailable || m_trayAvailable();
}

void AppDelegate::popUpStatusMenu() {
    if (m_statusMenu)
        m_statusMenu->popup(QCursor::pos());
}

void AppDelegate::offerStatusMenuHint() {
    if (trayAvailable() || !m_notify || m_defaults->boolValue(statusMenuHintKey).value_or(false))
        return;
    (void)m_defaults->set(statusMenuHintKey, true);
    m_notify(L10n::statusMenuHintTitle(), L10n::statusMenuHintHelp());
}

} // namespace vistrel
