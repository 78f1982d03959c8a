#include "VistrelKit/Automation/AutomationRefusal.h"

namespace vistrel {

const QString& AutomationRefusal::description() const {
    return std::visit([](auto failure) -> const QString& { return errorDescription(failure); },
                      reason);
}

} // namespace vistrel
