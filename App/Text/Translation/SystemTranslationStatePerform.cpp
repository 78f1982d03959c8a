#include "App/Text/Translation/SystemTranslationState.h"

#include "Platform/Translation/LanguageRecognizer.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <algorithm>

namespace vistrel {

namespace {

// The recogniser reads no further, so the test costs the same for any longer text.
constexpr qsizetype recognisedGraphemes = 4096;
constexpr double sameLanguageProbability = 0.9;

bool translationHasContent(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar character) { return !character.isSpace(); });
}

} // namespace

Task<void> SystemTranslationState::translate(SystemTranslationRequest request,
                                             std::shared_ptr<TranslationService> service) {
    // Nothing is asked of the service for a synthetic preview or a request no longer current.
    const QString code = languageCode(request.target);
    return perform(
        request, [service, text = request.text, code] { return service->availability(text, code); },
        [service, text = request.text, code] { return service->translate(text, code); });
}

Task<void> SystemTranslationState::perform(SystemTranslationRequest request,
                                           AvailabilityProvider availability,
                                           TranslateProvider translate) {
    return performing(this, std::move(request), std::move(availability), std::move(translate));
}

// The state may go while a provider runs: it is held weakly and asked again after every wait.
Task<void> SystemTranslationState::performing(QPointer<SystemTranslationState> self,
                                              SystemTranslationRequest request,
                                              AvailabilityProvider availability,
                                              TranslateProvider translate) {
    if (!self || self->m_isSyntheticPreview || !self->isCurrent(request))
        co_return;
    std::exception_ptr thrown;
    try {
        checkCancellation();
        const auto answered = co_await availability();
        if (!answered &&
            answered.error().translationError() != TranslationError::unableToIdentifyLanguage) {
            if (self)
                self->fail(request, answered.error());
            co_return;
        }
        checkCancellation();
        if (!self || !self->isCurrent(request))
            co_return;
        // An unidentified language is left to the translation itself.
        const std::optional<TranslationAvailability> answer =
            answered ? std::optional(*answered) : std::nullopt;
        if (answer == TranslationAvailability::unsupported) {
            self->finish(request, self->unsupportedMessage(request), std::nullopt);
            co_return;
        }
        self->m_status = answer == TranslationAvailability::installed
                             ? L10n::translationTranslating()
                             : L10n::translationPreparing();
        emit self->changed();
        const auto response = co_await translate();
        if (!response) {
            if (self)
                self->fail(request, response.error());
            co_return;
        }
        checkCancellation();
        if (!self || !self->isCurrent(request))
            co_return;
        self->accept(request, *response);
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown && self)
        self->fail(request, thrown);
}

void SystemTranslationState::accept(const SystemTranslationRequest& request,
                                    const TranslationResponse& response) {
    const QString target = languageCode(request.target);
    if (response.sourceText != request.text || response.targetLanguage != target) {
        finish(request, L10n::translationFailed(), std::nullopt);
        return;
    }
    if (response.sourceLanguage && response.sourceLanguage == response.targetLanguage) {
        finish(request, L10n::translationSameLanguage(), std::nullopt);
        return;
    }
    if (!translationHasContent(response.targetText)) {
        finish(request, L10n::translationFailed(), std::nullopt);
        return;
    }
    m_result =
        SystemTranslationResult{response.targetText, CanonicalString(request.text), request.target};
    m_status.reset();
    m_statusDetail.reset();
    m_request.reset();
    emit changed();
}

void SystemTranslationState::fail(const SystemTranslationRequest& request,
                                  const TranslationFailure& failure) {
    if (!isCurrent(request))
        return;
    const std::optional<TranslationError> error = failure.translationError();
    if (error == TranslationError::alreadyCancelled) {
        finish(request, L10n::translationCancelled(), std::nullopt);
        return;
    }
    QString status = L10n::translationFailed();
    switch (error.value_or(TranslationError::internalError)) {
    case TranslationError::nothingToTranslate:
        status = L10n::translationNoSource();
        break;
    case TranslationError::unsupportedSourceLanguage:
    case TranslationError::unsupportedTargetLanguage:
    case TranslationError::unsupportedLanguagePairing:
        status = unsupportedMessage(request);
        break;
    default:
        if (failure.isUserCancellation())
            status = L10n::translationCancelled();
        break;
    }
    const QString& description = failure.description();
    finish(request, status, description.isEmpty() ? std::nullopt : std::optional(description));
}

void SystemTranslationState::fail(const SystemTranslationRequest& request,
                                  const std::exception_ptr& error) {
    if (!isCurrent(request))
        return;
    const QString status =
        isCancellationError(error) ? L10n::translationCancelled() : L10n::translationFailed();
    QString description;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        description = QString::fromUtf8(thrown.what());
    } catch (...) {
        // No description to show.
    }
    finish(request, status, description.isEmpty() ? std::nullopt : std::optional(description));
}

QString SystemTranslationState::unsupportedMessage(const SystemTranslationRequest& request) const {
    const std::optional<LanguageHypothesis> dominant = m_recognizer->dominantLanguage(
        UnicodeText::leadingGraphemes(request.text, recognisedGraphemes));
    if (!dominant || dominant->language != languageCode(request.target) ||
        dominant->probability < sameLanguageProbability)
        return L10n::translationUnsupported();
    return L10n::translationSameLanguage();
}

} // namespace vistrel
