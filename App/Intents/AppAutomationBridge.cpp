#include "App/Intents/AppAutomationBridge.h"

namespace vistrel {

AutomationCommandRouter* AppAutomationBridge::router = nullptr;

const AutomationResponse& AppAutomationBridge::accepted(const AutomationResponse& response) {
    if (!response.isAccepted())
        throw AutomationIntentError(response.message);
    return response;
}

} // namespace vistrel
