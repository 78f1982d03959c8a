#pragma once

#include "App/Text/Translation/SystemTranslationRequest.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <memory>

namespace vistrel {

class SystemTranslationState;
class TranslationService;

// Runs one request of the panel against the translation service. It lives exactly while its
// request is the state's, and its end cancels the translation; whatever the task reports late
// meets a request that is no longer current and is dropped.
class SystemTranslationOperation {
public:
    SystemTranslationOperation(SystemTranslationState& state, SystemTranslationRequest request,
                               std::shared_ptr<TranslationService> service);

    const QUuid& id() const { return m_id; }

private:
    QUuid m_id;
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
