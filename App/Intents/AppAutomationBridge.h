#pragma once

#include "VistrelKit/Automation/AutomationResponse.h"
#include "VistrelKit/Values/DescribedError.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace vistrel {

class AutomationCommandRouter;

// An unsuccessful automation response as the intents report it: domain "Vistrel.Automation",
// code 1, the response's message as its description.
class AutomationIntentError : public DescribedError {
public:
    static constexpr const char* domain = "Vistrel.Automation";
    static constexpr int code = 1;

    using DescribedError::DescribedError;
};

// How the intents reach the application's one automation router: none until launch has
// finished, then the delegate's own. Main thread only.
struct AppAutomationBridge {
    static AutomationCommandRouter* router;

    // Started and completed come back unchanged; anything else throws AutomationIntentError.
    static const AutomationResponse& accepted(const AutomationResponse& response);
};

} // namespace vistrel
