#include "Platform/Translation/TranslationFailure.h"

namespace vistrel {

namespace {

// The service's own wording, as a system framework words its errors.
QString describedError(TranslationError error) {
    switch (error) {
    case TranslationError::unableToIdentifyLanguage:
        return QStringLiteral("The language of the text could not be identified.");
    case TranslationError::nothingToTranslate:
        return QStringLiteral("There is nothing to translate.");
    case TranslationError::unsupportedSourceLanguage:
        return QStringLiteral("The language of the text is not supported.");
    case TranslationError::unsupportedTargetLanguage:
        return QStringLiteral("The target language is not supported.");
    case TranslationError::unsupportedLanguagePairing:
        return QStringLiteral("Translation between these languages is not supported.");
    case TranslationError::internalError:
        return QStringLiteral("The translation service failed.");
    case TranslationError::alreadyCancelled:
        return QStringLiteral("The translation was already cancelled.");
    }
    return {};
}

} // namespace

TranslationFailure::TranslationFailure(std::optional<TranslationError> error, QString domain,
                                       int code, QString description)
    : m_error(error)
    , m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description)) {
}

TranslationFailure TranslationFailure::error(TranslationError error) {
    return TranslationFailure::error(error, describedError(error));
}

TranslationFailure TranslationFailure::error(TranslationError error, QString description) {
    return {error, {}, 0, std::move(description)};
}

TranslationFailure TranslationFailure::system(QString domain, int code, QString description) {
    return {std::nullopt, std::move(domain), code, std::move(description)};
}

} // namespace vistrel
