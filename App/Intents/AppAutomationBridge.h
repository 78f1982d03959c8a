#pragma once

#include "VistrelKit/Automation/AutomationResponse.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace vistrel {

class AutomationCommandRouter;

// An unsuccessful automation response as the intents report it: domain "Vistrel.Automation",
// code 1, the response's message as its description.
class AutomationIntentError : public std::exception {
public:
    static constexpr const char* domain = "Vistrel.Automation";
    static constexpr int code = 1;

    explicit AutomationIntentError(QString description)
        : m_description(std::move(description))
        , m_bytes(m_description.toUtf8()) {}
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_description;
    QByteArray m_bytes;
};

// How the intents reach the application's one automation router: none until launch has
// finished, then the delegate's own. Main thread only.
struct AppAutomationBridge {
    static AutomationCommandRouter* router;

    // Started and completed come back unchanged; anything else throws AutomationIntentError.
    static const AutomationResponse& accepted(const AutomationResponse& response);
};

} // namespace vistrel
