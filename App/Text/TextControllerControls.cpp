#include "App/Text/TextController.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Text/ShotTextWindow.h"
#include "App/Text/SourceTextView.h"
#include "App/Text/TextPlaceholderStack.h"
#include "App/Text/TextProgressSpinner.h"
#include "App/Text/TextRegionPreview.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace vistrel {

namespace {

const QStringList automaticLanguages{QStringLiteral("ko-KR"), QStringLiteral("en-US")};

// The shortest text that reads back as the same number.
QString fieldText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool TextController::hasCurrentResult() const {
    ShotController* shot = m_shot;
    return m_imageIsValid && shot && m_resultIdentity &&
           m_resultIdentity->matchesImageContent(shot->session()->snapshot());
}

bool TextController::permitsSourceCopy() const {
    if (m_isSyntheticPreview || !countsAsVisible())
        return false;
    ShotController* shot = m_shot;
    if (!shot || shot->isClosing() || !m_imageIsValid || !m_resultIdentity)
        return false;
    return m_resultIdentity->matchesImageContent(shot->session()->snapshot()) && !hasMarkedText();
}

void TextController::updateControls() {
    const bool current = hasCurrentResult();
    const bool recognizing = m_phase.kind == Phase::Kind::recognizing;
    const bool marked = hasMarkedText();
    const bool matching = m_resultConfiguration && *m_resultConfiguration == configuration();
    const bool running = m_request.has_value();
    const bool hasCodes = !m_resultCodes.empty();
    const bool showsText = current && !m_draft.isEmpty();

    m_saveTextButton->setEnabled(current && !m_storageIsBusy && !marked);
    m_copyQRButton->setVisible(current && hasCodes && matching && !running);
    QStringList values;
    for (const RecognizedCode& code : m_resultCodes)
        values.push_back(code.value);
    m_qrSummary->setText(current && matching && !running && hasCodes
                             ? L10n::textQRCount(qsizetype(m_resultCodes.size())) +
                                   QStringLiteral(" \u00B7 ") + m_resultCodes.front().value
                             : QString());
    m_qrSummary->setToolTip(current && matching && !running ? values.join(u'\n') : QString());
    for (QLineEdit* field : m_regionFields)
        field->setEnabled(m_regionToggle->isChecked());
    m_textView->setReadOnly(!(current && !recognizing));
    m_textView->setTextInteractionFlags(
        current ? (recognizing ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                               : Qt::TextEditorInteraction)
                : Qt::NoTextInteraction);
    m_reextract->setEnabled(!recognizing);
    m_reextract->setVisible(!recognizing);
    m_cancelButton->setVisible(recognizing);
    m_cancelButton->setShortcut(recognizing && !marked && !firstResponderHasMarkedText()
                                    ? QKeySequence(Qt::Key_Escape)
                                    : QKeySequence());
    m_progress->setAnimating(recognizing);
    m_copyButton->setEnabled(current && !marked && !m_draft.isEmpty());

    QString statusText;
    QString title = m_placeholderTitle->text();
    bool placeholderHidden = showsText;
    switch (m_phase.kind) {
    case Phase::Kind::idle:
        statusText = L10n::textRecognizing();
        title = L10n::textSourceWaitingTitle();
        break;
    case Phase::Kind::recognizing:
        statusText = L10n::textRecognizing();
        title = L10n::textRecognizing();
        break;
    case Phase::Kind::ready:
        statusText = matching ? L10n::textReady() : L10n::textLanguageChanged();
        placeholderHidden = true;
        break;
    case Phase::Kind::empty:
        statusText = L10n::textNoResult();
        title = L10n::textSourceEmptyTitle();
        break;
    case Phase::Kind::editedEmpty:
        statusText = L10n::textEmptyDraft();
        placeholderHidden = true;
        break;
    case Phase::Kind::cancelled:
        statusText = L10n::textCancelled();
        title = L10n::textCancelled();
        break;
    case Phase::Kind::imageChanged:
        statusText = L10n::textImageChanged();
        title = L10n::textImageChanged();
        break;
    case Phase::Kind::failed:
        statusText = m_phase.message;
        title = L10n::textSourceErrorTitle();
        break;
    }
    const QString shown = m_feedback.value_or(statusText);
    m_status->setText(shown);
    m_status->setToolTip(shown);
    m_sourcePlaceholder->setVisible(!placeholderHidden);
    QString message = shown;
    if (m_phase.kind == Phase::Kind::idle)
        message = L10n::textSourceWaitingHelp();
    if (recognizing && !showsText)
        message.clear();
    m_placeholderMessage->setText(message);
    m_placeholderTitle->setText(title);
    const bool settled = m_phase.kind == Phase::Kind::ready && matching && !m_feedback;
    m_statusRow->setVisible(showsText && !settled);
    m_sourcePlaceholder->setObjectName(QStringLiteral("text.source.placeholder"));
    m_status->setObjectName(QStringLiteral("text.status"));
}

void TextController::updateTranslationSource() {
    const bool valid = hasCurrentResult() && m_phase.kind != Phase::Kind::recognizing &&
                       !hasMarkedText() && countsAsVisible();
    m_translation->updateSource(m_draft, valid);
}

// Language.

TextRecognitionConfiguration TextController::configuration() const {
    TextRecognitionConfiguration configuration;
    const QVariant chosen = m_language->currentData();
    if (chosen.typeId() == QMetaType::QString) {
        configuration.languages = {chosen.toString()};
        configuration.automaticallyDetectsLanguage = false;
    } else {
        configuration.languages = automaticLanguages;
        configuration.automaticallyDetectsLanguage = true;
    }
    configuration.usesLanguageCorrection = true;
    if (m_regionToggle->isChecked() && m_regionFields.size() == 4) {
        configuration.region =
            PixelRect{m_regionFields[0]->text().toDouble(), m_regionFields[1]->text().toDouble(),
                      m_regionFields[2]->text().toDouble(), m_regionFields[3]->text().toDouble()};
    }
    configuration.recognizesQRCodes = true;
    return configuration;
}

void TextController::selectLanguage(const std::optional<QString>& identifier) {
    if (identifier) {
        for (int index = 0; index < m_language->count(); ++index) {
            const QVariant data = m_language->itemData(index);
            if (data.typeId() == QMetaType::QString && data.toString() == *identifier) {
                m_language->setCurrentIndex(index);
                return;
            }
        }
    }
    m_language->setCurrentIndex(0);
}

void TextController::languageChanged() {
    ShotController* shot = m_shot;
    if (!m_isSyntheticPreview && !m_functionalProbeEnabled && shot && shot->workspace()) {
        UserDefaults& defaults = shot->workspace()->defaults();
        const QVariant chosen = m_language->currentData();
        if (chosen.typeId() == QMetaType::QString)
            (void)defaults.set(languageKey, chosen.toString());
        else
            (void)defaults.remove(languageKey);
    }
    m_languageFallbackNotice->hide();
    if (m_request) {
        cancelRequest();
        m_phase = {Phase::Kind::cancelled};
    }
    m_feedback.reset();
    updateControls();
    updateTranslationSource();
}

void TextController::lineBreaksChanged() {
    m_feedback.reset();
    updateControls();
}

// Region.

void TextController::togglePreciseRegion() {
    m_preciseRegionRow->setVisible(m_preciseRegionRow->isHidden());
}

void TextController::regionChanged() {
    m_regionPreview->setRegion(m_regionToggle->isChecked() ? configuration().region : std::nullopt);
    languageChanged();
}

void TextController::setRegionFields(const PixelRect& region) {
    const double values[] = {region.x, region.y, region.width, region.height};
    for (std::size_t index = 0; index < m_regionFields.size() && index < 4; ++index)
        m_regionFields[index]->setText(fieldText(values[index]));
}

void TextController::regionDragged(const PixelRect& region) {
    if (m_storageIsBusy)
        return;
    if (hasMarkedText()) {
        beep();
        return;
    }
    m_regionToggle->setChecked(true);
    setRegionFields(region);
    m_regionPreview->setRegion(configuration().region);
    languageChanged();
}

void TextController::startRegionPreview(const RenderSnapshot& snapshot) {
    if (m_isSyntheticPreview || m_functionalProbeEnabled)
        return;
    if (ChromeEnvironment::shared().isInterfaceProhibited() || !isShownOnScreen())
        return;
    if (m_previewIdentity && m_previewIdentity->matchesImageContent(snapshot) &&
        !m_regionPreview->image().isNull())
        return;
    m_previewIdentity = TextRecognitionIdentity(snapshot);
    regionPreparation().request(PreviewRequest{snapshot});
}

LatestImagePreparation<TextController::PreviewRequest, QImage>&
TextController::regionPreparation() {
    if (!m_regionPreparation) {
        ShotController* shot = m_shot;
        std::shared_ptr<ShotRendering> rendering =
            shot && shot->workspace() ? shot->workspace()->renderingService() : nullptr;
        m_regionPreparation = std::make_unique<LatestImagePreparation<PreviewRequest, QImage>>(
            [rendering](const PreviewRequest& request) {
                if (!rendering)
                    throw std::runtime_error("no renderer");
                return rendering->preview(request.snapshot, previewMaximumDimension);
            });
        m_regionPreparation->setOnResult(
            [self = QPointer<TextController>(this)](
                const PreviewRequest& request, const Result<QImage, std::exception_ptr>& result) {
                if (self)
                    self->previewDelivered(request, result);
            });
    }
    return *m_regionPreparation;
}

void TextController::previewDelivered(const PreviewRequest& request,
                                      const Result<QImage, std::exception_ptr>& result) {
    if (!countsAsVisible())
        return;
    if (m_imageIdentity.matchesImageContent(request.snapshot) && result)
        m_regionPreview->setImage(result.value());
}

void TextController::updateImage(const RenderSnapshot& snapshot) {
    const ShotDocument& document = snapshot.document();
    if (m_window)
        m_window->setWindowTitle(L10n::textWindowTitle(document.title));
    const PixelRect bounds = document.renderedBounds();
    const auto width = qint64(std::trunc(bounds.width));
    const auto height = qint64(std::trunc(bounds.height));
    m_regionPreview->setPixels(PixelSize{width, height});
    if (isShownOnScreen())
        startRegionPreview(snapshot);
    if (m_regionFields.size() == 4 && !m_regionToggle->isChecked()) {
        m_regionFields[2]->setText(QString::number(width));
        m_regionFields[3]->setText(QString::number(height));
    }
    const QString dimensions = L10n::textImageDimensions(width, height);
    m_dimensions->setText(dimensions);
    m_dimensions->setToolTip(dimensions);
    if (m_imageIdentity.matchesImageContent(snapshot))
        return;
    m_imageIdentity = TextRecognitionIdentity(snapshot);
    cancelRequest();
    m_imageIsValid = false;
    m_phase = {Phase::Kind::imageChanged};
    m_feedback.reset();
    writeTextView({});
    m_translation->invalidate();
    updateControls();
}

} // namespace vistrel
