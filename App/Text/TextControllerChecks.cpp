#include "App/Text/TextController.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Text/SourceTextView.h"
#include "App/Text/Translation/SystemTranslationController.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QTextCursor>

namespace vistrel {

namespace {

const QString checkSource =
    QString::fromUtf8("첫째 줄 👩🏽‍💻\r\nSecond line\n끝 100% %@");
const QString checkFlattened =
    QString::fromUtf8("첫째 줄 👩🏽‍💻 Second line 끝 100% %@");
const QString checkEdited = QString::fromUtf8("Edited source 수정");
const QString checkMarked = QString::fromUtf8("조합");
const QString checkSentinel = QStringLiteral("sentinel");
const QString checkTranslation = QStringLiteral("A synthetic result");

QString checkLargeSource() {
    const QString unit =
        QString::fromUtf8("긴 원문 English 👩🏽‍💻 e\u0301 100% %@\r\n");
    QString text;
    text.reserve(unit.size() * 16'384);
    for (int index = 0; index < 16'384; ++index)
        text += unit;
    return text;
}

// Holds one recognition until the checks release the value it returns.
struct CheckLatch {
    ParkedContinuation<> entered;
    ParkedContinuation<QString> value;
};

Task<TextRecognitionResult> answered(QString text, RenderSnapshot snapshot,
                                     TextRecognitionConfiguration configuration) {
    co_return TextRecognitionValue{
        std::move(text), TextRecognitionIdentity(snapshot), std::move(configuration), {}};
}

Task<TextRecognitionResult> answeredOnRelease(std::shared_ptr<CheckLatch> latch,
                                              RenderSnapshot snapshot,
                                              TextRecognitionConfiguration configuration) {
    latch->entered.resume();
    QString text = co_await latch->value;
    co_return TextRecognitionValue{
        std::move(text), TextRecognitionIdentity(snapshot), std::move(configuration), {}};
}

Task<TextRecognitionResult> answeredForAnotherConfiguration(RenderSnapshot snapshot,
                                                            TextRecognitionConfiguration) {
    TextRecognitionConfiguration other{{QStringLiteral("invalid")}, true, true, std::nullopt, true};
    co_return TextRecognitionValue{
        QStringLiteral("Malformed configuration"), TextRecognitionIdentity(snapshot), other, {}};
}

Task<TextRecognitionResult> refusedLanguage(RenderSnapshot, TextRecognitionConfiguration) {
    co_return failure(TextRecognizer::Failure(TextRecognitionFailure{{QStringLiteral("missing")}}));
}

TextRecognitionWorker answering(const QString& text) {
    return [text](RenderSnapshot snapshot, TextRecognitionConfiguration configuration) {
        return answered(text, std::move(snapshot), std::move(configuration));
    };
}

TextRecognitionWorker answeringOnRelease(const std::shared_ptr<CheckLatch>& latch) {
    return [latch](RenderSnapshot snapshot, TextRecognitionConfiguration configuration) {
        return answeredOnRelease(latch, std::move(snapshot), std::move(configuration));
    };
}

// The checks run only in a process that shows nothing.
void requireOffscreen() {
    SystemTranslationController::requireOffscreenPreview();
}

Task<void> requestEnded(std::optional<TaskHandle<void>> request) {
    if (!request)
        co_return;
    try {
        co_await request->valueOnceEnded();
    } catch (const CancellationError&) {
        // A cancelled request ends so.
    }
}

} // namespace

std::unique_ptr<TextController>
TextController::makeOffscreenPreview(ShotController& shot, const RenderSnapshot& snapshot,
                                     TextPreviewFixture fixture, const QString& sourceText,
                                     const QString& translatedText) {
    using Fixture = TextPreviewFixture;
    requireOffscreen();
    auto preview = std::make_unique<TextController>(shot, snapshot, true);
    TextController& text = *preview;
    const bool recognizing = fixture == Fixture::recognizing;
    text.m_hasRequested = !recognizing;
    text.m_imageIsValid =
        !recognizing && fixture != Fixture::extractionError && fixture != Fixture::imageChanged;
    text.m_resultIdentity = TextRecognitionIdentity(snapshot);
    text.m_resultConfiguration = text.configuration();
    const bool empty = recognizing || fixture == Fixture::empty ||
                       fixture == Fixture::extractionError || fixture == Fixture::imageChanged ||
                       fixture == Fixture::editedEmpty;
    text.m_draft = empty ? QString() : sourceText;
    text.m_originalText = text.m_draft;
    text.writeTextView(text.m_draft);
    switch (fixture) {
    case Fixture::recognizing:
        text.m_phase = {Phase::Kind::recognizing};
        break;
    case Fixture::empty:
        text.m_phase = {Phase::Kind::empty};
        break;
    case Fixture::extractionError:
        text.m_phase = Phase::failed(L10n::textRecognitionFailed());
        break;
    case Fixture::imageChanged:
        text.m_phase = {Phase::Kind::imageChanged};
        break;
    case Fixture::editedEmpty:
        text.m_phase = {Phase::Kind::editedEmpty};
        break;
    default:
        text.m_phase = {Phase::Kind::ready};
        break;
    }
    text.updateControls();
    requireOffscreen();
    text.m_translation->configureOffscreenPreview(fixture, text.m_draft, translatedText);
    return preview;
}

Task<TextController::FunctionalReport>
TextController::runFunctionalChecks(QPointer<ShotController> shot,
                                    std::shared_ptr<Pasteboard> pasteboard) {
    requireOffscreen();
    FunctionalReport report;
    if (!shot)
        co_return report;
    DocumentSession& session = *shot->session();
    const EditState keptEdits = session.document().edits;
    const bool keptFlag = session.document().kept;
    auto owned = std::make_unique<TextController>(*shot, session.snapshot(), true);
    TextController& text = *owned;
    text.setSyntheticPreview(false);
    text.setFunctionalProbeEnabled(true);
    text.setFunctionalSessionOpen(true);
    text.setFunctionalPasteboard(pasteboard);
    SourceTextView& view = *text.textView();
    auto& checks = report.checks;

    const auto start = [&text]() {
        text.startFromCurrentImage();
        return requestEnded(text.request());
    };
    const auto seed = [&text, &start](const QString& seeded) {
        text.setFunctionalWorker(answering(seeded));
        return start();
    };
    const auto edit = [&view](const QString& edited) {
        QTextCursor cursor(view.document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(edited);
    };
    const auto latched = [&text]() {
        auto latch = std::make_shared<CheckLatch>();
        text.setFunctionalWorker(answeringOnRelease(latch));
        return latch;
    };
    const auto pastedText = [&pasteboard] { return pasteboard->data(PasteboardType::string); };
    // Copies by every path over a sentinel: true when none of them wrote.
    const auto copiesNothing = [&] {
        pasteboard->writeItem(PasteboardItem::withString(checkSentinel));
        const qint64 before = pasteboard->changeCount();
        text.copyAll();
        view.copySelection();
        return pasteboard->changeCount() == before;
    };

    co_await seed(checkSource);
    checks["ocr_injected_request_commits_native_text"] =
        view.exactText() == checkSource && !text.request() && text.hasCurrentResult() &&
        !view.isReadOnly();
    text.copyAll();
    checks["source_copy_preserves_exact_unicode_crlf"] = pastedText() == checkSource.toUtf8();
    text.preserveLines()->setChecked(false);
    text.lineBreaksChanged();
    text.copyAll();
    checks["source_flatten_copy_changes_only_line_boundaries"] =
        pastedText() == checkFlattened.toUtf8();
    text.preserveLines()->setChecked(true);
    text.lineBreaksChanged();

    view.selectRange({0, 4});
    const TextRange selected = view.selectedRanges().front();
    report.metrics["source_native_selection_utf16_location"] = double(selected.location);
    report.metrics["source_native_selection_utf16_length"] = double(selected.length);
    view.copySelection();
    checks["source_native_selection_uses_private_pasteboard"] =
        pastedText() == checkSource.left(4).toUtf8();

    session.setKept(!session.document().kept);
    text.updateImage(session.snapshot());
    checks["metadata_revision_preserves_source_draft"] =
        text.hasCurrentResult() && view.exactText() == checkSource;

    edit(checkEdited);
    text.setFunctionalReplacementDecision(false);
    text.extractAgain();
    checks["edited_reextract_rejection_preserves_draft"] =
        text.functionalConfirmationCount() == 1 && !text.request() &&
        view.exactText() == checkEdited;

    text.setFunctionalReplacementDecision(true);
    text.setFunctionalWorker(answering(QStringLiteral("Accepted replacement")));
    text.extractAgain();
    co_await requestEnded(text.request());
    checks["edited_reextract_acceptance_commits_worker_result"] =
        text.functionalConfirmationCount() == 2 &&
        view.exactText() == QStringLiteral("Accepted replacement") &&
        text.draft() == text.originalText();

    {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(0);
        view.setTextCursor(cursor);
        QInputMethodEvent composing(
            checkMarked, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
        QApplication::sendEvent(&view, &composing);
        text.textDidChange();
        const bool marked = view.hasMarkedText();
        const bool nothing = copiesNothing();
        const bool prepared = text.prepareToTerminate();
        text.cancelOperation();
        text.extractAgain();
        checks["native_marked_input_blocks_copy_quit_escape_replace"] =
            marked && !prepared && nothing && text.isFunctionalSessionOpen() &&
            text.functionalConfirmationCount() == 2;
        QInputMethodEvent commit;
        commit.setCommitString(checkMarked);
        QApplication::sendEvent(&view, &commit);
        text.textDidChange();
        checks["unmarked_input_restores_source_actions"] =
            !view.hasMarkedText() && text.copyButton()->isEnabled();
    }

    {
        const auto latch = latched();
        text.startFromCurrentImage();
        const auto request = text.request();
        co_await latch->entered;
        text.cancelOperation();
        const QString noted = view.exactText();
        latch->value.resume(QStringLiteral("Late cancelled result"));
        co_await requestEnded(request);
        checks["ocr_escape_cancels_and_rejects_late_worker"] =
            !text.request() && view.exactText() == noted && text.isFunctionalSessionOpen();
    }

    {
        const auto latch = latched();
        text.startFromCurrentImage();
        const auto request = text.request();
        co_await latch->entered;
        // An edit the window is not told of.
        const std::function<void()> onChange = session.onChange();
        session.setOnChange({});
        EditState cropped = session.document().edits;
        cropped.crop = PixelRect{0, 0, 1, 1};
        session.commit(cropped);
        session.setOnChange(onChange);
        latch->value.resume(QStringLiteral("Wrong image result"));
        co_await requestEnded(request);
        checks["unobserved_image_change_settles_and_clears_native_copy"] =
            !text.request() && view.exactText().isEmpty() && !text.hasCurrentResult() &&
            !view.document()->isUndoAvailable() && copiesNothing();
    }

    session.commit(keptEdits);
    text.updateImage(session.snapshot());
    text.setFunctionalWorker(answeredForAnotherConfiguration);
    co_await start();
    checks["malformed_ocr_response_settles_as_failure"] =
        text.phase().kind == Phase::Kind::failed && !text.request() &&
        text.reextractButton()->isEnabled();

    text.setFunctionalWorker(refusedLanguage);
    co_await start();
    checks["ocr_unsupported_language_maps_actionable_failure"] =
        text.phase() == Phase::failed(L10n::textUnsupportedLanguage()) && !text.request();

    const QString nativeEdit = QStringLiteral("A native edit wins over pending OCR");
    co_await seed(QStringLiteral("Source before edit cancellation"));
    {
        const auto latch = latched();
        text.startFromCurrentImage();
        const auto request = text.request();
        co_await latch->entered;
        edit(nativeEdit);
        latch->value.resume(QStringLiteral("Late replacement after edit"));
        co_await requestEnded(request);
        checks["source_delegate_edit_cancels_pending_ocr"] =
            !text.request() && view.exactText() == nativeEdit;
    }

    {
        const auto latch = latched();
        text.startFromCurrentImage();
        const auto request = text.request();
        co_await latch->entered;
        text.selectLanguage(QStringLiteral("en-US"));
        text.languageChanged();
        latch->value.resume(QStringLiteral("Late prior-language result"));
        co_await requestEnded(request);
        const TextRecognitionConfiguration english{
            {QStringLiteral("en-US")}, false, true, std::nullopt, true};
        checks["recognition_language_change_cancels_old_configuration"] =
            !text.request() && view.exactText() == nativeEdit && text.configuration() == english;
    }

    text.languageMenu()->setCurrentIndex(0);
    text.languageChanged();
    edit(QString());
    checks["empty_edited_source_cannot_copy_or_translate"] = [&] {
        pasteboard->writeItem(PasteboardItem::withString(checkSentinel));
        const qint64 before = pasteboard->changeCount();
        text.copyAll();
        return !text.copyButton()->isEnabled() && pasteboard->changeCount() == before &&
               !text.translation().canCopyResult();
    }();

    const QString large = checkLargeSource();
    co_await seed(large);
    const std::uint64_t copyStart = uptimeNanoseconds();
    text.copyAll();
    report.metrics["source_large_copy_ms"] = double(uptimeNanoseconds() - copyStart) / 1'000'000;
    report.metrics["source_large_utf8_bytes"] = double(large.toUtf8().size());
    checks["large_source_copy_exact_bytes"] = pastedText() == large.toUtf8();

    requireOffscreen();
    text.translation().configureOffscreenPreview(TextPreviewFixture::translating, large,
                                                 checkTranslation);
    text.cancelOperation();
    checks["owner_escape_cancels_translation_before_dismiss"] =
        !text.translation().isBusy() && !text.translation().isSystemPresented() &&
        text.isFunctionalSessionOpen() && view.exactText() == large;

    requireOffscreen();
    text.translation().configureOffscreenPreview(TextPreviewFixture::result, large,
                                                 checkTranslation);
    const bool preflight = text.prepareToTerminate();
    checks["quit_preflight_preserves_valid_source_and_translation"] =
        preflight && text.hasCurrentResult() && view.exactText() == large &&
        text.translation().canCopyResult();

    text.cancelOperation();
    checks["closed_source_rejects_all_copy_paths"] =
        !text.isFunctionalSessionOpen() && copiesNothing();

    text.setFunctionalSessionOpen(true);
    text.updateTranslationSource();
    text.copyAll();
    checks["reopened_source_retains_edited_session_draft"] = pastedText() == large.toUtf8();

    {
        const auto latch = latched();
        text.startFromCurrentImage();
        const auto request = text.request();
        co_await latch->entered;
        text.windowShouldClose();
        latch->value.resume(QStringLiteral("Late result after close"));
        co_await requestEnded(request);
        checks["closing_source_cancels_worker_and_rejects_late_result"] =
            !text.request() && !text.isFunctionalSessionOpen() && view.exactText() == large;
    }

    text.closeForShot();
    owned.reset();
    if (shot) {
        shot->session()->commit(keptEdits);
        shot->session()->setKept(keptFlag);
    }
    co_return report;
}

} // namespace vistrel
