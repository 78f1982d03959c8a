#include "App/Text/TextController.h"

#include "App/Text/ShotTextWindow.h"
#include "App/Text/SourceTextView.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QMessageBox>
#include <QPushButton>

namespace vistrel {

namespace {

QString recognitionFailureText(const TextRecognizer::Failure& failure) {
    if (std::holds_alternative<TextRecognitionFailure>(failure))
        return L10n::textUnsupportedLanguage();
    return L10n::textRecognitionFailed() + u' ' + errorDescription(failure);
}

} // namespace

void TextController::writeTextView(const QString& text) {
    m_updatingTextView = true;
    m_textView->setExactText(text);
    m_updatingTextView = false;
}

bool TextController::isBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar character) { return character.isSpace(); });
}

void TextController::cancelRequest() {
    m_generation = QUuid::createUuid();
    if (m_request)
        m_request->cancel();
    m_request.reset();
}

void TextController::startRecognition(const RenderSnapshot& snapshot) {
    ShotController* shot = m_shot;
    if (m_isSyntheticPreview || !countsAsVisible() || !shot || shot->isClosing() ||
        !shot->workspace() || !isShotRegistered())
        return;
    cancelRequest();
    m_hasRequested = true;
    m_phase = {Phase::Kind::recognizing};
    m_feedback.reset();
    const QUuid token = QUuid::createUuid();
    m_generation = token;
    const TextRecognitionConfiguration chosen = configuration();
    m_imageIdentity = TextRecognitionIdentity(snapshot);
    std::shared_ptr<DocumentReference> hold =
        shot->workspace()->references().hold(snapshot.document().id);
    TextRecognitionWorker worker =
        m_functionalWorker ? m_functionalWorker : productionTextRecognitionWorker();
    updateControls();
    updateTranslationSource();
    m_request = m_tasks.spawn(recognition(this, std::move(hold), std::move(worker), snapshot,
                                          chosen, token, m_imageIdentity));
}

Task<void> TextController::recognition(QPointer<TextController> self,
                                       std::shared_ptr<DocumentReference> hold,
                                       TextRecognitionWorker worker, RenderSnapshot snapshot,
                                       TextRecognitionConfiguration configuration, QUuid token,
                                       TextRecognitionIdentity identity) {
    std::optional<TextRecognitionResult> result;
    bool cancelled = false;
    try {
        co_await hold->waitUntilRegistered();
        co_await resumeOnMainThread();
        if (isCancelled()) {
            cancelled = true;
        } else {
            result = co_await worker(snapshot, configuration);
        }
    } catch (const CancellationError&) {
        cancelled = true;
    }
    co_await endHold(hold);
    co_await resumeOnMainThread();
    if (isCancelled() || !self)
        co_return;
    // None: the worker reported a cancellation of its own.
    self->complete(cancelled ? std::nullopt : std::move(result), token, std::move(identity),
                   std::move(configuration));
}

void TextController::complete(std::optional<TextRecognitionResult> result, QUuid token,
                              TextRecognitionIdentity identity,
                              TextRecognitionConfiguration requested) {
    if (token != m_generation)
        return;
    ShotController* shot = m_shot;
    if (!shot || !shot->workspace() || !isShotRegistered())
        return;
    m_request.reset();
    if (!countsAsVisible()) {
        // Nothing runs any more: the window must not stay recognising with nothing to wait for.
        m_phase = {Phase::Kind::cancelled};
        m_feedback.reset();
        updateControls();
        return;
    }
    const RenderSnapshot current = shot->session()->snapshot();
    if (!identity.matchesImageContent(current)) {
        updateImage(current);
        if (m_phase.kind == Phase::Kind::recognizing) {
            m_imageIsValid = false;
            m_phase = {Phase::Kind::imageChanged};
            writeTextView({});
            m_translation->invalidate();
            updateControls();
        }
        return;
    }
    const auto settle = [this](Phase phase) {
        m_phase = std::move(phase);
        m_feedback.reset();
        updateControls();
        updateTranslationSource();
    };
    if (configuration() != requested) {
        settle({Phase::Kind::cancelled});
        return;
    }
    if (!result) {
        settle({Phase::Kind::cancelled});
        return;
    }
    if (!*result) {
        settle(Phase::failed(recognitionFailureText(result->error())));
        return;
    }
    TextRecognitionValue& value = result->value();
    if (!(value.input == identity) || value.configuration != requested) {
        settle(Phase::failed(L10n::textRecognitionFailed()));
        return;
    }
    m_draft = value.text;
    m_originalText = value.text;
    m_resultCodes = std::move(value.qrCodes);
    m_resultIdentity = value.input;
    m_resultConfiguration = requested;
    m_imageIsValid = true;
    writeTextView(m_draft);
    settle({isBlank(m_draft) ? Phase::Kind::empty : Phase::Kind::ready});
}

void TextController::extractAgain() {
    if (m_isSyntheticPreview || m_request || m_replacementPrompt || !countsAsVisible())
        return;
    if (hasMarkedText()) {
        beep();
        return;
    }
    if (m_draft == m_originalText) {
        startFromCurrentImage();
        return;
    }
    if (m_functionalProbeEnabled) {
        ++m_functionalConfirmationCount;
        if (m_functionalReplacementDecision.value_or(false))
            startFromCurrentImage();
        return;
    }
    if (m_window)
        askToReplaceEditedText();
}

void TextController::askToReplaceEditedText() {
    const QUuid prompt = QUuid::createUuid();
    m_replacementPrompt = prompt;
    auto* alert = new QMessageBox(m_window.get());
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(L10n::textReplaceEditedTitle());
    alert->setInformativeText(L10n::textReplaceEditedHelp());
    QPushButton* replace = alert->addButton(L10n::textReextract(), QMessageBox::DestructiveRole);
    alert->addButton(L10n::cancel(), QMessageBox::RejectRole);
    alert->setDefaultButton(replace);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_replacementAlert = alert;
    connect(alert, &QMessageBox::finished, this, [this, prompt, alert, replace] {
        if (m_replacementPrompt != prompt)
            return;
        m_replacementPrompt.reset();
        m_replacementAlert.clear();
        if (alert->clickedButton() == replace && isShownOnScreen())
            startFromCurrentImage();
    });
    alert->open();
}

void TextController::startFromCurrentImage() {
    ShotController* shot = m_shot;
    if (!shot)
        return;
    const std::optional<RenderSnapshot> snapshot = shot->composedSnapshot();
    if (!snapshot)
        return;
    updateImage(*snapshot);
    startRecognition(*snapshot);
}

} // namespace vistrel
