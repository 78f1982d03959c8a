#include "Platform/Translation/UnavailableTranslationService.h"

namespace vistrel {

Task<Result<TranslationAvailability, TranslationFailure>>
UnavailableTranslationService::availability(QString, QString) {
    co_return TranslationAvailability::unsupported;
}

Task<Result<TranslationResponse, TranslationFailure>>
UnavailableTranslationService::translate(QString, QString) {
    co_return failure(TranslationFailure::error(TranslationError::unsupportedLanguagePairing));
}

} // namespace vistrel
