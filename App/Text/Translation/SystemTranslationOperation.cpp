#include "App/Text/Translation/SystemTranslationOperation.h"

#include "App/Text/Translation/SystemTranslationState.h"

namespace vistrel {

SystemTranslationOperation::SystemTranslationOperation(SystemTranslationState& state,
                                                       SystemTranslationRequest request,
                                                       std::shared_ptr<TranslationService> service)
    : m_id(request.id) {
    (void)m_tasks.spawn(state.translate(std::move(request), std::move(service)));
}

} // namespace vistrel
