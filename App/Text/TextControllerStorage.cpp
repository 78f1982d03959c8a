#include "App/Text/TextController.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Text/SourceTextView.h"
#include "App/Text/TextRegionPreview.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QCheckBox>
#include <QLineEdit>

namespace vistrel {

namespace {

// Whether the stored text still belongs to the snapshot under the configuration it was made
// with; digests of the source and the edits, so off the main thread.
Task<bool> storedTextMatches(RenderSnapshot snapshot, StoredText stored) {
    co_await resumeOn(ThreadPool::shared());
    const auto identity = StoredTextIdentity::make(snapshot, stored.identity.configuration);
    co_return identity&& identity.value() == stored.identity;
}

} // namespace

void TextController::restoreStoredOrRecognize(const RenderSnapshot& snapshot) {
    if (m_isRestoringText)
        return;
    ShotController* shot = m_shot;
    if (m_loadedStored || m_functionalProbeEnabled || m_isSyntheticPreview || !shot ||
        !shot->workspace()) {
        startRecognition(snapshot);
        return;
    }
    m_isRestoringText = true;
    std::shared_ptr<DocumentReference> hold =
        shot->workspace()->references().hold(snapshot.document().id);
    // Never cancelled: a restore that finds its window gone still ends its hold.
    m_storageTask =
        spawnDetached(MainExecutor::shared(),
                      restoration(this, std::move(hold), shot->workspace()->storeService(),
                                  snapshot, m_generation, configuration()));
}

Task<void> TextController::restoration(QPointer<TextController> self,
                                       std::shared_ptr<DocumentReference> hold,
                                       std::shared_ptr<ShotStore> store, RenderSnapshot snapshot,
                                       QUuid token, TextRecognitionConfiguration configuration) {
    co_await hold->waitUntilRegistered();
    std::optional<StoredText> stored;
    if (auto read = co_await store->storedText(snapshot.document().id); read)
        stored = std::move(read).value();
    bool matches = false;
    if (stored)
        matches = co_await storedTextMatches(snapshot, *stored);
    co_await endHold(hold);
    co_await resumeOnMainThread();
    if (self)
        self->finishRestore(snapshot, token, configuration, stored, matches);
}

void TextController::finishRestore(const RenderSnapshot& snapshot, QUuid token,
                                   const TextRecognitionConfiguration& requested,
                                   const std::optional<StoredText>& stored, bool matches) {
    m_isRestoringText = false;
    ShotController* shot = m_shot;
    const bool overtaken =
        !shot || !countsAsVisible() || m_generation != token || configuration() != requested ||
        !TextRecognitionIdentity(snapshot).matchesImageContent(shot->session()->snapshot()) ||
        !m_imageIdentity.matchesImageContent(snapshot) || m_hasRequested ||
        m_draft != m_originalText;
    if (overtaken) {
        // The revision read stays the one the next save expects, or every save of this
        // window would meet a conflict of its own making.
        if (stored && !m_storedRevision)
            m_storedRevision = stored->revision;
        return;
    }
    m_loadedStored = true;
    m_storedRevision = stored ? std::optional(stored->revision) : std::nullopt;
    if (!stored || !matches) {
        startRecognition(snapshot);
        return;
    }
    applyStoredText(snapshot, *stored);
}

void TextController::applyStoredText(const RenderSnapshot& snapshot, const StoredText& stored) {
    const TextRecognitionConfiguration& kept = stored.identity.configuration;
    if (kept.automaticallyDetectsLanguage || kept.languages.isEmpty())
        selectLanguage(std::nullopt);
    else
        selectLanguage(m_languages.resolve(kept.languages.front()).identifier);
    m_regionToggle->setChecked(kept.region.has_value());
    if (kept.region)
        setRegionFields(*kept.region);
    m_regionPreview->setRegion(kept.region);
    m_draft = stored.edited;
    m_originalText = stored.original;
    m_resultCodes = stored.qrCodes;
    m_resultIdentity = TextRecognitionIdentity(snapshot);
    m_resultConfiguration = kept;
    m_imageIsValid = true;
    m_hasRequested = true;
    writeTextView(m_draft);
    m_phase = {m_draft.isEmpty() ? Phase::Kind::editedEmpty : Phase::Kind::ready};
    updateControls();
    updateTranslationSource();
}

void TextController::textDidChange() {
    if (m_updatingTextView || !m_imageIsValid)
        return;
    if (m_request)
        cancelRequest();
    m_draft = m_textView->exactText();
    m_feedback.reset();
    m_phase = {isBlank(m_draft) ? Phase::Kind::editedEmpty : Phase::Kind::ready};
    updateControls();
    updateTranslationSource();
    // Once more after the view has settled its own state (an input method's commit).
    QMetaObject::invokeMethod(
        this,
        [this] {
            updateControls();
            updateTranslationSource();
        },
        Qt::QueuedConnection);
}

void TextController::saveStoredText() {
    ShotController* shot = m_shot;
    if (m_isSyntheticPreview || m_functionalProbeEnabled || !m_imageIsValid || !shot ||
        !m_resultIdentity || m_storageIsBusy || hasMarkedText() || !shot->workspace() ||
        !m_resultConfiguration)
        return;
    const RenderSnapshot current = shot->session()->snapshot();
    if (!m_resultIdentity->matchesImageContent(current))
        return;
    DocumentStore::TextSave save{current, *m_resultConfiguration, m_originalText,
                                 m_draft, m_resultCodes,          m_storedRevision};
    std::shared_ptr<DocumentReference> hold = shot->workspace()->references().hold(shot->id());
    m_storageIsBusy = true;
    updateControls();
    // Never cancelled: the write finishes even when the window goes meanwhile.
    m_storageTask = spawnDetached(MainExecutor::shared(),
                                  saving(this, shot->workspace(), std::move(hold),
                                         shot->workspace()->storeService(), std::move(save)));
}

Task<void> TextController::saving(QPointer<TextController> self, QPointer<ShotWorkspace> workspace,
                                  std::shared_ptr<DocumentReference> hold,
                                  std::shared_ptr<ShotStore> store, DocumentStore::TextSave save) {
    co_await hold->waitUntilRegistered();
    const auto saved = co_await store->saveText(std::move(save));
    co_await endHold(hold);
    co_await resumeOnMainThread();
    if (self)
        self->finishSave(saved, workspace);
}

void TextController::finishSave(const DocumentStore::StoreResult<StoredText>& saved,
                                ShotWorkspace* workspace) {
    m_storageIsBusy = false;
    if (saved) {
        m_storedRevision = saved->revision;
        m_feedback = L10n::textStoredSaved();
        if (workspace)
            emit workspace->libraryDidChange();
    } else if (std::holds_alternative<StoredTextFailure>(saved.error())) {
        m_feedback = L10n::textStoredConflict();
    } else {
        m_feedback = L10n::textStoredFailed();
    }
    updateControls();
}

} // namespace vistrel
