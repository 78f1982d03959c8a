#include "App/Shell/DesktopNotice.h"

#include "App/Shell/ShellAlert.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vistrel {

DesktopNotice::DesktopNotice() = default;

DesktopNotice::~DesktopNotice() = default;

void DesktopNotice::show(const QString& title, const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showWindow(title, text);
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    notify << QCoreApplication::applicationName() << 0u << QStringLiteral("vistrel") << title
           << text << QStringList() << QVariantMap() << -1;
    // Parented here, so a reply after we are gone reaches no one.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, text](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError())
                    showWindow(title, text);
                call->deleteLater();
            });
}

void DesktopNotice::showWindow(const QString& title, const QString& text) {
    m_window = std::make_unique<QMessageBox>();
    m_window->setObjectName(QStringLiteral("desktopNotice"));
    prepareAlert(*m_window, QMessageBox::Information, title, text);
    m_window->addButton(L10n::ok(), QMessageBox::AcceptRole);
    // Not modal: it explains, it does not ask.
    m_window->setModal(false);
    m_window->show();
}

} // namespace vistrel
