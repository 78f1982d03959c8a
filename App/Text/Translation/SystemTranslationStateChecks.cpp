#include "App/Text/Translation/SystemTranslationState.h"

#include "App/Text/TextFunctionalLatch.h"
#include "App/Text/Translation/TranslationResultTextView.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

namespace vistrel {

namespace {

using AvailabilityResult = Result<TranslationAvailability, TranslationFailure>;
using TranslateResult = Result<TranslationResponse, TranslationFailure>;

// The woman technologist with a medium skin tone: four scalars joined into one character.
const QString emoji = QString::fromUtf8("\U0001F469\U0001F3FD\u200D\U0001F4BB");
const QString checkSource = QString::fromUtf8("An English source, including 100% %@ and 한글.");
const QString checkTranslation = QString::fromUtf8("번역 결과 ") + emoji + QStringLiteral("\r\n") +
                                 QString::fromUtf8("둘째 줄 100% %@");
const QString checkPresentation = QStringLiteral("Explicit system presentation");
const QString checkBlank = QStringLiteral("   \n");
const QString checkWrong = QStringLiteral("Wrong source");

QString repeated(const QString& unit, int count) {
    QString text;
    text.reserve(unit.size() * count);
    for (int index = 0; index < count; ++index)
        text += unit;
    return text;
}

// 786,432 UTF-8 bytes, with a decomposed é that only a canonical comparison matches to é.
QString largeSource() {
    return repeated(QString::fromUtf8("Large English source 한글 ") + emoji +
                        QStringLiteral(" e\u0301\n"),
                    16'384);
}

// 704,512 UTF-8 bytes.
QString largeTranslation() {
    return repeated(QString::fromUtf8("긴 번역 결과 100% %@ ") + emoji + QStringLiteral("\r\n"),
                    16'384);
}

TranslationResponse response(const QString& sourceLanguage, const QString& targetLanguage,
                             const QString& source, const QString& target) {
    return {source, target, sourceLanguage, targetLanguage};
}

Task<AvailabilityResult> answering(AvailabilityResult answer) {
    co_return answer;
}

Task<TranslateResult> responding(TranslateResult answer) {
    co_return answer;
}

Task<TranslateResult> cancelledTask() {
    throw CancellationError();
    co_return response({}, {}, {}, {});
}

Task<TranslateResult> latchedResponse(std::shared_ptr<TextFunctionalLatch<bool>> latch) {
    (void)co_await latch->take();
    co_return response(QStringLiteral("en"), QStringLiteral("ko"), checkSource, checkTranslation);
}

SystemTranslationState::AvailabilityProvider available(TranslationAvailability answer) {
    return [answer] { return answering(answer); };
}

SystemTranslationState::AvailabilityProvider ambiguous() {
    return [] {
        return answering(
            failure(TranslationFailure::error(TranslationError::unableToIdentifyLanguage)));
    };
}

SystemTranslationState::TranslateProvider answeringWith(TranslateResult answer) {
    return [answer] { return responding(answer); };
}

SystemTranslationState::TranslateProvider defaultAnswer(const QString& source) {
    return answeringWith(
        response(QStringLiteral("en"), QStringLiteral("ko"), source, checkTranslation));
}

QByteArray plainTextBytes(const Pasteboard& pasteboard) {
    return pasteboard.data(PasteboardType::string);
}

double millisecondsSince(std::uint64_t start) {
    return double(uptimeNanoseconds() - start) / 1'000'000;
}

// What the panel's Cancel does.
void panelCancel(SystemTranslationState& state) {
    state.discardWorkAndResult();
    state.setStatus(L10n::translationCancelled());
}

// An explicit request of the user for `text`, translated by `translate` when one is made.
// Every task here is made before it is awaited: g++ 12 destroys the temporaries of a co_await
// expression twice when they own memory (the providers' closures).
Task<void> explicitStep(SystemTranslationState& state, QString text,
                        SystemTranslationState::TranslateProvider translate) {
    state.updateSource(text, true);
    state.begin();
    const std::optional<SystemTranslationRequest> request = state.request();
    if (!request)
        co_return;
    Task<void> performed = state.perform(*request, available(TranslationAvailability::installed),
                                         std::move(translate));
    co_await std::move(performed);
}

bool hasStatus(const SystemTranslationState& state, const QString& expected) {
    return state.status() == expected;
}

} // namespace

std::map<QString, bool>
SystemTranslationState::validatePresentationPolicy(std::shared_ptr<Pasteboard> pasteboard) {
    SystemTranslationState state;
    state.setFunctionalIntegratedOverride(false);
    state.setFunctionalPasteboard(std::move(pasteboard));
    state.updateSource(checkPresentation, true);
    const bool presentsNothing = !state.request() && !state.systemPresented();
    state.begin();
    const bool presentsOnRequest = !state.request() && state.systemPresented() &&
                                   state.presentationSource() == checkPresentation &&
                                   !state.canCopyResult();
    panelCancel(state);
    const bool cancelClears = !state.systemPresented() && state.presentationSource().isEmpty() &&
                              hasStatus(state, L10n::translationCancelled());
    return {
        {QStringLiteral("translation_14_4_policy_explicit_only"),
         presentsNothing && presentsOnRequest},
        {QStringLiteral("translation_14_4_cancel_clears_presentation"), cancelClears},
    };
}

Task<SystemTranslationState::FunctionalReport>
SystemTranslationState::runFunctionalChecks(std::shared_ptr<Pasteboard> pasteboard) {
    co_await resumeOnMainThread();
    FunctionalReport report;
    std::map<QString, bool>& checks = report.checks;
    checks = validatePresentationPolicy(pasteboard);
    SystemTranslationState state;
    state.setFunctionalIntegratedOverride(true);
    state.setFunctionalPasteboard(pasteboard);
    TranslationResultTextView view;
    view.translationState = &state;
    state.setResultTextView(&view);
    const QString english = QStringLiteral("en");
    const QString korean = QStringLiteral("ko");

    state.updateSource(checkSource, true);
    state.selectTarget(TranslationTarget::english);
    state.selectTarget(TranslationTarget::korean);
    checks["translation_source_target_updates_never_request"] =
        !state.request() && !state.systemPresented();

    {
        Task<void> step = explicitStep(state, checkSource, defaultAnswer(checkSource));
        co_await std::move(step);
    }
    checks["translation_provider_result_commits_exact_source_target"] =
        state.canCopyResult() && state.result() && state.result()->text == checkTranslation &&
        !state.request();

    state.copyResult();
    checks["translation_copy_exact_unicode_crlf"] =
        plainTextBytes(*pasteboard) == checkTranslation.toUtf8();

    view.setString(checkTranslation);
    view.setSelectable(true);
    view.setSelectedRange({0, 2});
    report.metrics["translation_native_selection_utf16_location"] =
        double(view.selectedRange().location);
    report.metrics["translation_native_selection_utf16_length"] =
        double(view.selectedRange().length);
    view.copySelection();
    checks["translation_native_selection_private_pasteboard"] =
        plainTextBytes(*pasteboard) == checkTranslation.left(2).toUtf8();

    state.cancelWorkPreservingSource();
    checks["translation_rejected_quit_preserves_copyable_result"] =
        state.canCopyResult() && view.string() == checkTranslation;

    {
        const qint64 before = pasteboard->changeCount();
        state.updateSource(checkSource + QStringLiteral(" edited"), true);
        view.copySelection();
        state.copyResult();
        checks["translation_source_edit_invalidates_native_selection_copy"] =
            view.string().isEmpty() && view.selectedRange().length == 0 && !state.canCopyResult() &&
            pasteboard->changeCount() == before;
    }

    // Each of these records only when the explicit request is made.
    auto requested = [&] {
        state.updateSource(checkSource, true);
        state.begin();
        return state.request();
    };
    {
        auto calls = std::make_shared<int>(0);
        TranslateProvider counting = [calls, inner = defaultAnswer(checkSource)] {
            ++*calls;
            return inner();
        };
        if (const auto request = requested()) {
            Task<void> performed = state.perform(
                *request, available(TranslationAvailability::unsupported), std::move(counting));
            co_await std::move(performed);
            checks["unsupported_pair_never_calls_translate_provider"] =
                *calls == 0 && !state.result() && !state.request() &&
                hasStatus(state, L10n::translationUnsupported());
        }
    }
    {
        auto sawPreparing = std::make_shared<bool>(false);
        TranslateProvider observing = [&state, sawPreparing, inner = defaultAnswer(checkSource)] {
            *sawPreparing = hasStatus(state, L10n::translationPreparing());
            return inner();
        };
        if (const auto request = requested()) {
            Task<void> performed = state.perform(
                *request, available(TranslationAvailability::supported), std::move(observing));
            co_await std::move(performed);
            checks["supported_models_prepare_only_in_explicit_request"] =
                *sawPreparing && state.canCopyResult();
        }
    }
    {
        auto called = std::make_shared<bool>(false);
        TranslateProvider flagging = [called, inner = defaultAnswer(checkSource)] {
            *called = true;
            return inner();
        };
        if (const auto request = requested()) {
            Task<void> performed = state.perform(*request, ambiguous(), std::move(flagging));
            co_await std::move(performed);
            checks["ambiguous_availability_defers_to_explicit_session"] =
                *called && state.canCopyResult();
        }
    }

    {
        Task<void> step = explicitStep(
            state, checkSource, answeringWith(response(english, korean, checkSource, checkBlank)));
        co_await std::move(step);
    }
    checks["translation_empty_response_is_failure"] =
        !state.result() && !state.request() && hasStatus(state, L10n::translationFailed());
    {
        Task<void> step =
            explicitStep(state, checkSource,
                         answeringWith(response(korean, korean, checkSource, checkTranslation)));
        co_await std::move(step);
    }
    checks["translation_same_language_is_not_copied"] =
        !state.canCopyResult() && hasStatus(state, L10n::translationSameLanguage());
    {
        Task<void> step =
            explicitStep(state, checkSource,
                         answeringWith(response(english, korean, checkWrong, checkTranslation)));
        co_await std::move(step);
    }
    checks["translation_response_source_mismatch_rejected"] =
        !state.canCopyResult() && hasStatus(state, L10n::translationFailed());
    {
        Task<void> step =
            explicitStep(state, checkSource,
                         answeringWith(response(english, english, checkSource, checkTranslation)));
        co_await std::move(step);
    }
    checks["translation_response_target_mismatch_rejected"] =
        !state.canCopyResult() && hasStatus(state, L10n::translationFailed());

    const auto failingWith = [](TranslationError error) {
        return answeringWith(failure(TranslationFailure::error(error)));
    };
    const struct {
        const char* name;
        TranslateProvider provider;
        const QString& expected;
    } errors[] = {
        {"nothing", failingWith(TranslationError::nothingToTranslate), L10n::translationNoSource()},
        {"unsupported_source", failingWith(TranslationError::unsupportedSourceLanguage),
         L10n::translationUnsupported()},
        {"unsupported_target", failingWith(TranslationError::unsupportedTargetLanguage),
         L10n::translationUnsupported()},
        {"unsupported_pair", failingWith(TranslationError::unsupportedLanguagePairing),
         L10n::translationUnsupported()},
        {"cancelled_task", [] { return cancelledTask(); }, L10n::translationCancelled()},
        {"cancelled_system",
         answeringWith(failure(TranslationFailure::system(
             TranslationFailure::systemDomain, TranslationFailure::userCancelledCode, {}))),
         L10n::translationCancelled()},
        {"internal", failingWith(TranslationError::internalError), L10n::translationFailed()},
    };
    for (const auto& row : errors) {
        {
            Task<void> step = explicitStep(state, checkSource, row.provider);
            co_await std::move(step);
        }
        checks[QStringLiteral("translation_error_") + QString::fromLatin1(row.name)] =
            hasStatus(state, row.expected) && !state.request() && !state.result();
    }
    {
        Task<void> step =
            explicitStep(state, checkSource, failingWith(TranslationError::alreadyCancelled));
        co_await std::move(step);
    }
    checks["translation_error_already_cancelled"] =
        hasStatus(state, L10n::translationCancelled()) && !state.request();

    const struct {
        const char* name;
        std::function<void()> action;
    } lateActions[] = {
        {"source", [&] { state.updateSource(checkSource + QStringLiteral(" changed"), true); }},
        {"target", [&] { state.selectTarget(TranslationTarget::english); }},
        {"cancel", [&] { panelCancel(state); }},
        {"invalidate", [&] { state.invalidate(); }},
        {"close", [&] { state.close(); }},
    };
    for (const auto& row : lateActions) {
        const QString name = QStringLiteral("translation_late_") + QString::fromLatin1(row.name);
        state.selectTarget(TranslationTarget::korean);
        state.updateSource(checkSource, true);
        state.begin();
        const std::optional<SystemTranslationRequest> request = state.request();
        if (!request) {
            checks[name] = false;
            continue;
        }
        auto latch = std::make_shared<TextFunctionalLatch<bool>>();
        TaskScope scope(MainExecutor::shared());
        const TaskHandle<void> late =
            scope.spawn(state.perform(*request, available(TranslationAvailability::installed),
                                      [latch] { return latchedResponse(latch); }));
        co_await latch->waitUntilEntered();
        row.action();
        latch->release(true);
        co_await late.valueOnceEnded();
        checks[name] = !state.result() && !state.request() && !state.canCopyResult();
    }

    state.selectTarget(TranslationTarget::korean);
    const QString source = largeSource();
    const QString translation = largeTranslation();
    {
        Task<void> step = explicitStep(
            state, source, answeringWith(response(english, korean, source, translation)));
        co_await std::move(step);
    }
    const std::uint64_t copyStart = uptimeNanoseconds();
    state.copyResult();
    report.metrics["translation_large_copy_ms"] = millisecondsSince(copyStart);
    report.metrics["translation_large_utf8_bytes"] = double(translation.toUtf8().size());
    checks["large_translation_copy_exact_bytes"] =
        plainTextBytes(*pasteboard) == translation.toUtf8();
    view.setString(translation);
    view.setSelectable(true);
    view.setSelectedRange({0, 5});
    const std::uint64_t invalidateStart = uptimeNanoseconds();
    state.updateSource(source, false);
    report.metrics["translation_large_invalidate_ms"] = millisecondsSince(invalidateStart);
    {
        const qint64 before = pasteboard->changeCount();
        state.copyResult();
        view.copySelection();
        checks["uncommitted_large_source_blocks_all_result_copy"] =
            !state.result() && view.string().isEmpty() && pasteboard->changeCount() == before;
    }

    state.close();
    co_return report;
}

} // namespace vistrel
