#include "App/Intents/AutomationBusService.h"

#include "App/Intents/AppAutomationBridge.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace vistrel {

namespace {

using Intent = VistrelIntents::Intent;

// Sends the intent's answer once it has one; the bus holds the call until then.
Task<void> reply(QDBusConnection connection, QDBusMessage call, Intent intent,
                 QVariantMap parameters) {
    QDBusMessage answer;
    try {
        const QString text = co_await VistrelIntents::perform(intent, std::move(parameters));
        answer = call.createReply(text);
    } catch (const AutomationIntentError& error) {
        answer = call.createErrorReply(QString::fromLatin1(AutomationIntentError::domain),
                                       error.description());
    } catch (const AutomationError& error) {
        answer = call.createErrorReply(QString::fromLatin1(AutomationIntentError::domain),
                                       error.description());
    }
    connection.send(answer);
}

} // namespace

AutomationBusService::AutomationBusService(QObject* parent)
    : QObject(parent) {
}

bool AutomationBusService::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAllSlots))
        return false;
    return bus.registerService(QString::fromLatin1(serviceName));
}

QString AutomationBusService::run(Intent intent, QVariantMap parameters) {
    setDelayedReply(true);
    m_tasks.spawn(reply(connection(), message(), intent, std::move(parameters)));
    return {};
}

QString AutomationBusService::CaptureWithVistrel(const QVariantMap& parameters) {
    return run(Intent::captureWithVistrel, parameters);
}

QString AutomationBusService::ReadActiveCaptureText(const QVariantMap& parameters) {
    return run(Intent::readActiveCaptureText, parameters);
}

QString AutomationBusService::CopyActiveCapture(const QVariantMap& parameters) {
    return run(Intent::copyActiveCapture, parameters);
}

QString AutomationBusService::ReferenceVisibility(const QVariantMap& parameters) {
    return run(Intent::referenceVisibility, parameters);
}

QString AutomationBusService::OpenCaptureLibrary() {
    return run(Intent::openCaptureLibrary, {});
}

QString AutomationBusService::OpenCaptureExport() {
    return run(Intent::openCaptureExport, {});
}

QString AutomationBusService::CancelCaptureSelection() {
    return run(Intent::cancelCaptureSelection, {});
}

QString AutomationBusService::Describe() {
    return VistrelIntents::describedAsJson();
}

} // namespace vistrel
