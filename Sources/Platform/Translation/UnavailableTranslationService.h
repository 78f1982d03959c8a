#pragma once

#include "Platform/Translation/TranslationService.h"

namespace vistrel {

// The service of this desktop: no translation engine ships and nothing is sent over the
// network, so every pair is unsupported and no text ever leaves the machine.
class UnavailableTranslationService final : public TranslationService {
public:
    Task<Result<TranslationAvailability, TranslationFailure>>
    availability(QString text, QString targetLanguage) override;
    Task<Result<TranslationResponse, TranslationFailure>>
    translate(QString text, QString targetLanguage) override;
};

} // namespace vistrel
