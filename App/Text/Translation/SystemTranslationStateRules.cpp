#include "App/Text/Translation/SystemTranslationState.h"

#include "App/Text/Translation/TranslationResultTextView.h"
#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

namespace {

const QString ruleSource = QString::fromUtf8("A synthetic source with Korean 한글 and English.");
const QString ruleTranslation = QString::fromUtf8("합성 번역 결과입니다.");
const QString ruleStale = QStringLiteral("A stale completion must never appear");
const QString ruleStaleSource = QStringLiteral("A stale source completion must never appear");
const QString ruleStaleTarget = QStringLiteral("A stale target completion must never appear");

} // namespace

std::map<QString, bool> SystemTranslationState::validateOffscreenState() {
    std::map<QString, bool> checks;
    SystemTranslationState state;
    TranslationResultTextView view;
    // A finished synthetic result, shown and partly selected.
    const auto seed = [&] {
        state.configureOffscreenPreview(TextPreviewFixture::result, ruleSource, ruleTranslation);
        state.setResultTextView(&view);
        view.translationState = &state;
        view.setString(ruleTranslation);
        view.setSelectable(true);
        view.setSelectedRange({0, 2});
    };
    const auto panelCancel = [&] {
        state.discardWorkAndResult();
        state.setStatus(L10n::translationCancelled());
    };
    const auto mayBegin = [&] {
        return !state.m_closed && state.m_sourceIsValid && state.m_sourceHasContent &&
               !state.isBusy();
    };
    const auto shows = [&](const QString& status) { return state.m_status == status; };
    const SystemTranslationRequest stale{QUuid::createUuid(), ruleSource,
                                         TranslationTarget::english};

    seed();
    checks["seed_result_copyable"] = state.canCopyResult() && !state.m_request;

    state.updateSource(ruleSource + QStringLiteral(" edited"), true);
    checks["source_edit_clears_result_selection_copy"] =
        !state.m_result && !state.canCopyResult() && view.string().isEmpty() &&
        view.selectedRange().length == 0;

    seed();
    state.selectTarget(TranslationTarget::english);
    checks["target_change_clears_result_selection_copy"] =
        !state.m_result && !state.canCopyResult() && view.string().isEmpty() &&
        state.m_target == TranslationTarget::english;

    state.updateSource(ruleSource, true);
    state.m_request = stale;
    checks["current_request_identity_valid"] = state.isCurrent(stale);

    panelCancel();
    state.finish(stale, ruleStale, std::nullopt);
    checks["cancel_rejects_stale_completion"] =
        !state.m_request && shows(L10n::translationCancelled());

    state.m_request = stale;
    state.updateSource(ruleSource + QStringLiteral(" changed during request"), true);
    state.finish(stale, ruleStaleSource, std::nullopt);
    checks["source_change_rejects_stale_completion"] =
        !state.m_request && shows(L10n::translationSourceChanged());

    state.updateSource(ruleSource, true);
    state.m_request = stale;
    state.selectTarget(TranslationTarget::korean);
    state.finish(stale, ruleStaleTarget, std::nullopt);
    checks["target_change_rejects_stale_completion"] =
        !state.m_request && shows(L10n::translationReady());

    seed();
    state.invalidate();
    checks["image_invalidation_clears_result_selection_copy"] =
        !state.m_sourceIsValid && !state.canCopyResult() && !state.m_result &&
        view.string().isEmpty();

    seed();
    state.close();
    checks["close_clears_source_result_selection"] = !mayBegin() && !state.canCopyResult() &&
                                                     view.string().isEmpty() &&
                                                     state.source().isEmpty();

    state.updateSource(ruleSource, true);
    checks["reopen_accepts_valid_source"] = mayBegin() && !state.canCopyResult();

    seed();
    state.cancelWorkPreservingSource();
    checks["rejected_quit_preserves_completed_result"] = state.canCopyResult() &&
                                                         state.m_result->text == ruleTranslation &&
                                                         view.string() == ruleTranslation;

    state.configureOffscreenPreview(TextPreviewFixture::translating, ruleSource, ruleTranslation);
    state.begin();
    checks["synthetic_loading_has_no_request_or_presentation"] =
        state.isBusy() && !state.m_request && !state.m_systemPresented;

    panelCancel();
    checks["synthetic_loading_can_cancel"] = !state.isBusy() && shows(L10n::translationCancelled());

    seed();
    state.updateSource(ruleSource, false);
    checks["uncommitted_source_cannot_copy"] = !state.canCopyResult() && view.string().isEmpty();

    state.close();
    return checks;
}

} // namespace vistrel
