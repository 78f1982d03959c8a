#include "App/Shell/DesktopNotice.h"

#include "App/Shell/ShellAlert.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMessageBox>
#include <QVariantMap>

namespace vistrel {

namespace {

void showNoticeWindow(const QString& title, const QString& text) {
    auto* window = new QMessageBox;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("desktopNotice"));
    prepareAlert(*window, QMessageBox::Information, title, text);
    window->addButton(L10n::ok(), QMessageBox::AcceptRole);
    // Not modal: it explains, it does not ask.
    window->setModal(false);
    window->show();
}

} // namespace

void showDesktopNotice(const QString& title, const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showNoticeWindow(title, text);
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    notify << QCoreApplication::applicationName() << 0u << QStringLiteral("vistrel") << title
           << text << QStringList() << QVariantMap() << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                     [title, text](QDBusPendingCallWatcher* call) {
                         const QDBusPendingReply<uint> reply = *call;
                         if (reply.isError())
                             showNoticeWindow(title, text);
                         call->deleteLater();
                     });
}

} // namespace vistrel
