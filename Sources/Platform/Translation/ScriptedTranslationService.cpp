#include "Platform/Translation/ScriptedTranslationService.h"

namespace vistrel {

ScriptedTranslationService::ScriptedTranslationService(QString translation,
                                                       TranslationAvailability availability)
    : m_translation(std::move(translation))
    , m_availability(availability) {
}

Task<Result<TranslationAvailability, TranslationFailure>>
ScriptedTranslationService::availability(QString, QString) {
    co_return m_availability;
}

Task<Result<TranslationResponse, TranslationFailure>>
ScriptedTranslationService::translate(QString text, QString targetLanguage) {
    m_translatedTexts.push_back(text);
    co_return TranslationResponse{std::move(text), m_translation, QStringLiteral("en"),
                                  std::move(targetLanguage)};
}

} // namespace vistrel
