#pragma once

#include "App/Intents/VistrelIntents.h"

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QDBusContext>
#include <QObject>
#include <QVariantMap>

namespace vistrel {

// The intents on the session bus: one method per intent, named after it, answering its text,
// with its optional parameters as a{sv} by name. An unsuccessful run answers the error
// "Vistrel.Automation" with the response's message. Main thread only.
class AutomationBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brennick.vistrel.Automation")

public:
    static constexpr const char* serviceName = "com.brennick.vistrel";
    static constexpr const char* objectPath = "/com/brennick/vistrel/Automation";

    explicit AutomationBusService(QObject* parent = nullptr);

    // Registers the object and then claims the name, so that a call the bus held while the
    // program started is delivered to a router that exists. False when the bus refused.
    bool publish();

public slots:
    QString CaptureWithVistrel(const QVariantMap& parameters);
    QString ReadActiveCaptureText(const QVariantMap& parameters);
    QString CopyActiveCapture(const QVariantMap& parameters);
    QString ReferenceVisibility(const QVariantMap& parameters);
    QString OpenCaptureLibrary();
    QString OpenCaptureExport();
    QString CancelCaptureSelection();
    // The titles, parameters, options and shortcut phrases, as JSON.
    QString Describe();

private:
    QString run(VistrelIntents::Intent intent, QVariantMap parameters);

    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
