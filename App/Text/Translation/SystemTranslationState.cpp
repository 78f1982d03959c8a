#include "App/Text/Translation/SystemTranslationState.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Text/Translation/TranslationResultTextView.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Translation/ScriptLanguageRecognizer.h"
#include "VistrelKit/Localisation/L10n.h"

#include <algorithm>

namespace vistrel {

namespace {

// Characters left after trimming white space and line breaks; stops at the first one.
bool hasContent(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar character) { return !character.isSpace(); });
}

} // namespace

SystemTranslationState::SystemTranslationState(std::shared_ptr<const LanguageRecognizer> recognizer,
                                               PasteboardSource generalPasteboard)
    : m_recognizer(recognizer ? std::move(recognizer)
                              : std::make_shared<ScriptLanguageRecognizer>())
    , m_generalPasteboard(std::move(generalPasteboard)) {
}

SystemTranslationState::~SystemTranslationState() = default;

bool SystemTranslationState::canCopyResult() const {
    return m_result && !m_closed && m_sourceIsValid && m_result->source.isEquivalent(m_source) &&
           m_result->target == m_target && !m_result->text.isEmpty();
}

TranslationResultTextView* SystemTranslationState::resultTextView() const {
    return m_resultTextView;
}

void SystemTranslationState::setResultTextView(TranslationResultTextView* view) {
    m_resultTextView = view;
}

void SystemTranslationState::clearResultTextView() {
    if (TranslationResultTextView* view = m_resultTextView)
        view->clearShownResult();
}

void SystemTranslationState::discardWorkAndResult() {
    // An old result's selection must never be copyable.
    clearResultTextView();
    m_previewBusy = false;
    m_request.reset();
    m_result.reset();
    m_statusDetail.reset();
    m_systemPresented = false;
    m_presentationSource.clear();
    emit changed();
}

void SystemTranslationState::setSource(const QString& text) {
    m_source = CanonicalString(text);
    m_sourceHasContent = hasContent(text);
}

QString SystemTranslationState::changedSourceStatus(const QString& valid) const {
    if (!m_sourceIsValid)
        return L10n::translationSourceUnavailable();
    if (!m_sourceHasContent)
        return L10n::translationNoSource();
    return valid;
}

void SystemTranslationState::updateSource(const QString& text, bool isValid) {
    m_closed = false;
    if (text == m_source.text() && isValid == m_sourceIsValid)
        return;
    discardWorkAndResult();
    setSource(text);
    m_sourceIsValid = isValid;
    if (m_hasRequested)
        m_status = changedSourceStatus(L10n::translationSourceChanged());
    emit changed();
}

void SystemTranslationState::begin() {
    if (m_closed || m_isSyntheticPreview)
        return;
    discardWorkAndResult();
    m_hasRequested = true;
    if (!m_sourceIsValid) {
        m_status = L10n::translationSourceUnavailable();
    } else if (!m_sourceHasContent) {
        m_status = L10n::translationNoSource();
    } else if (translatesInPlace()) {
        m_status = L10n::translationPreparing();
        m_request = SystemTranslationRequest{QUuid::createUuid(), m_source.text(), m_target};
    } else {
        m_presentationSource = m_source.text();
        m_status = L10n::translationSystemPresentationHelp();
        m_systemPresented = true;
    }
    emit changed();
}

void SystemTranslationState::selectTarget(TranslationTarget target) {
    if (target == m_target)
        return;
    discardWorkAndResult();
    m_target = target;
    if (m_hasRequested)
        m_status = changedSourceStatus(L10n::translationReady());
    else
        m_status.reset();
    emit changed();
}

void SystemTranslationState::invalidate() {
    discardWorkAndResult();
    m_sourceIsValid = false;
    if (m_hasRequested)
        m_status = L10n::translationImageChanged();
    else
        m_status.reset();
    emit changed();
}

void SystemTranslationState::cancelWorkPreservingSource() {
    if (m_closed)
        return;
    const bool outstanding = m_request || m_systemPresented;
    m_request.reset();
    m_systemPresented = false;
    m_presentationSource.clear();
    if (outstanding) {
        m_status = L10n::translationCancelled();
        m_statusDetail.reset();
    }
    emit changed();
}

void SystemTranslationState::close() {
    discardWorkAndResult();
    setSource(QString());
    m_presentationSource.clear();
    m_sourceIsValid = false;
    m_status.reset();
    m_hasRequested = false;
    m_closed = true;
    emit changed();
}

void SystemTranslationState::setStatus(std::optional<QString> status) {
    m_status = std::move(status);
    emit changed();
}

bool SystemTranslationState::isCurrent(const SystemTranslationRequest& request) const {
    return !m_closed && m_sourceIsValid && m_request && m_request->id == request.id &&
           m_source.isEquivalent(request.text) && m_target == request.target;
}

void SystemTranslationState::finish(const SystemTranslationRequest& request, const QString& status,
                                    const std::optional<QString>& detail) {
    if (!isCurrent(request))
        return;
    m_status = status;
    m_statusDetail = detail;
    m_request.reset();
    emit changed();
}

Pasteboard* SystemTranslationState::pasteboard() const {
    if (m_functionalPasteboard)
        return m_functionalPasteboard.get();
    return m_generalPasteboard ? m_generalPasteboard() : nullptr;
}

void SystemTranslationState::copyResult() {
    if (m_isSyntheticPreview || !canCopyResult())
        return;
    Pasteboard* target = pasteboard();
    // One write replaces the content, so a refused copy leaves the user's clipboard as it was.
    const bool copied = target && target->writeItem(PasteboardItem::withString(m_result->text));
    if (copied) {
        m_status = L10n::translationCopied();
        Chrome::announce(*m_status);
    } else {
        m_status = L10n::translationCopyFailed();
    }
    emit changed();
}

void SystemTranslationState::configureOffscreenPreview(TextPreviewFixture fixture,
                                                       const QString& source,
                                                       const QString& translated) {
    using Fixture = TextPreviewFixture;
    m_isSyntheticPreview = true;
    m_closed = false;
    discardWorkAndResult();
    setSource(source);
    m_target = TranslationTarget::korean;
    m_sourceIsValid = fixture != Fixture::recognizing && fixture != Fixture::empty &&
                      fixture != Fixture::extractionError && fixture != Fixture::imageChanged;
    m_hasRequested = fixture != Fixture::original && fixture != Fixture::recognizing &&
                     fixture != Fixture::empty;
    m_status.reset();
    switch (fixture) {
    case Fixture::result:
        m_result = SystemTranslationResult{translated, CanonicalString(source), m_target};
        break;
    case Fixture::translating:
        m_previewBusy = true;
        m_status = L10n::translationTranslating();
        break;
    case Fixture::error:
        m_status = L10n::translationFailed();
        m_statusDetail =
            QStringLiteral("Synthetic translation failure for offline layout validation.");
        break;
    case Fixture::cancelled:
        m_status = L10n::translationCancelled();
        break;
    case Fixture::sourceChanged:
        m_status = L10n::translationSourceChanged();
        break;
    case Fixture::imageChanged:
        m_status = L10n::translationImageChanged();
        break;
    case Fixture::editedEmpty:
        m_status = L10n::translationNoSource();
        break;
    case Fixture::original:
    case Fixture::recognizing:
    case Fixture::empty:
    case Fixture::extractionError:
        break;
    }
    emit changed();
}

} // namespace vistrel
