#pragma once

#include "Platform/Translation/TranslationAvailability.h"
#include "Platform/Translation/TranslationFailure.h"
#include "Platform/Translation/TranslationResponse.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>

namespace vistrel {

// What translates text on this machine. The source language is never named: the service
// identifies it from the text. Targets are language codes ("en", "ko"). A cancelled call ends
// with CancellationError.
class TranslationService {
public:
    virtual ~TranslationService() = default;

    // Fails with `unableToIdentifyLanguage` when the text's language cannot be told.
    virtual Task<Result<TranslationAvailability, TranslationFailure>>
    availability(QString text, QString targetLanguage) = 0;
    virtual Task<Result<TranslationResponse, TranslationFailure>>
    translate(QString text, QString targetLanguage) = 0;
};

} // namespace vistrel
