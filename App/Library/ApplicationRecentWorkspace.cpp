#include "App/Library/ApplicationRecentWorkspace.h"

#include "App/Clips/ClipWorkspace.h"
#include "App/Library/RecentFailure.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"

#include "VistrelKit/Clips/ClipExportOptions.h"
#include "VistrelKit/Clips/ClipMedia.h"

namespace vistrel {

namespace {

std::exception_ptr refusal() {
    return std::make_exception_ptr(CancellationError());
}

} // namespace

ApplicationRecentWorkspace::ApplicationRecentWorkspace(ShotWorkspace& shots,
                                                       std::shared_ptr<DocumentStore> library,
                                                       ClipWorkspace* clips)
    : m_shots(&shots)
    , m_library(std::move(library))
    , m_clips(clips) {
    connect(&shots, &ShotWorkspace::libraryDidChange, this, &RecentWorkspace::libraryDidChange);
    connect(&shots, &StorageStatusSource::storageDidChange, this,
            &StorageStatusSource::storageDidChange);
}

Task<void> ApplicationRecentWorkspace::waitForCheckpoints() {
    if (m_shots)
        co_await m_shots->waitForCheckpoints();
}

std::shared_ptr<ClipStore> ApplicationRecentWorkspace::clipStore() const {
    return m_clips ? m_clips->store() : nullptr;
}

Task<void> ApplicationRecentWorkspace::waitForClipCheckpoints() {
    if (m_clips)
        co_await m_clips->waitForCheckpoints();
}

bool ApplicationRecentWorkspace::isStorageRunning() const {
    return m_shots && m_shots->isStorageRunning();
}

StorageState ApplicationRecentWorkspace::storageState() const {
    return m_shots ? m_shots->storageState() : StorageState();
}

void ApplicationRecentWorkspace::retryStorage() {
    if (m_shots)
        m_shots->enqueueStorage(ShotWorkspace::StorageOperation::automatic);
}

void ApplicationRecentWorkspace::moveTrashToSystemTrash() {
    if (m_shots)
        m_shots->enqueueStorage(ShotWorkspace::StorageOperation::finderTrash);
}

QScreen* ApplicationRecentWorkspace::activeShotScreen() const {
    const ShotController* active = m_shots ? m_shots->active() : nullptr;
    return active && active->panel() && active->panel()->isVisible() ? active->panel()->screen()
                                                                     : nullptr;
}

std::shared_ptr<DocumentReference> ApplicationRecentWorkspace::hold(const QUuid& id) {
    return m_shots->references().hold(id);
}

bool ApplicationRecentWorkspace::isShotOpen(const QUuid& id) const {
    return m_shots && m_shots->shot(id);
}

bool ApplicationRecentWorkspace::isClipOpen(const QUuid& id) const {
    return m_clips && m_clips->clip(id);
}

DocumentSession* ApplicationRecentWorkspace::openShotSession(const QUuid& id) const {
    ShotController* shot = m_shots ? m_shots->shot(id) : nullptr;
    return shot && !shot->isClosing() ? shot->session().get() : nullptr;
}

ClipSession* ApplicationRecentWorkspace::openClipSession(const QUuid& id) const {
    ClipController* clip = m_clips ? m_clips->clip(id) : nullptr;
    return clip && !clip->isClosing() ? &clip->session() : nullptr;
}

Task<void> ApplicationRecentWorkspace::closeShot(QUuid id) {
    if (ShotController* shot = m_shots ? m_shots->shot(id) : nullptr)
        co_await shot->closeAndWait();
    co_await resumeOnMainThread();
}

Task<void> ApplicationRecentWorkspace::closeClip(QUuid id) {
    ClipController* clip = m_clips ? m_clips->clip(id) : nullptr;
    if (!clip)
        co_return;
    clip->requestClose();
    // Taken now: the controller goes once its close is done.
    if (const std::optional<TaskHandle<void>> closing = clip->closingTask())
        co_await closing->valueOnceEnded();
    co_await resumeOnMainThread();
}

Task<void> ApplicationRecentWorkspace::waitForShotCheckpoint(QUuid id) {
    if (m_shots)
        co_await m_shots->waitForCheckpoint(id);
}

std::optional<TaskHandle<ClipboardCopyResult>>
ApplicationRecentWorkspace::copyShot(const QUuid& id, CopyCompletion completion) {
    if (!m_shots)
        return std::nullopt;
    return m_shots->copyDocument(id, std::move(completion));
}

void ApplicationRecentWorkspace::reportOutputFailure(const QString& message) {
    if (m_shots)
        m_shots->reportOutputFailure(message);
}

// The shot workspace answers a reopen it no longer accepts with a failure; here it is the
// refusal it is.
void ApplicationRecentWorkspace::reopenShot(const QUuid& id, Completion completion) {
    if (!m_shots) {
        completion(refusal());
        return;
    }
    const QPointer<ShotWorkspace> shots = m_shots;
    m_shots->reopen(
        id, [completion] { completion(nullptr); },
        [completion, shots](const QString& message) {
            completion(shots && shots->isAcceptingReopens()
                           ? std::make_exception_ptr(RecentFailure(message))
                           : refusal());
        });
}

void ApplicationRecentWorkspace::reopenClip(const QUuid& id, Completion completion) {
    if (!m_clips) {
        completion(refusal());
        return;
    }
    m_clips->reopen(id, std::move(completion));
}

bool ApplicationRecentWorkspace::runShotCommand(const QUuid& id, ShotCommand command) {
    ShotController* shot = m_shots ? m_shots->shot(id) : nullptr;
    if (!shot || shot->isClosing())
        return false;
    if (command == ShotCommand::extractText)
        shot->extractText();
    else
        shot->exportImage();
    return true;
}

bool ApplicationRecentWorkspace::saveOpenClip(const QUuid& id) {
    ClipController* clip = m_clips ? m_clips->clip(id) : nullptr;
    if (!clip)
        return false;
    clip->save(false);
    return true;
}

Task<Result<void, ClipMediaError>>
ApplicationRecentWorkspace::exportClipMovie(ClipSnapshot snapshot, QString path) {
    return ClipMedia::shared().exportClip(std::move(snapshot),
                                          {.format = ClipFormat::mp4, .gifLongEdge = 960},
                                          QUrl::fromLocalFile(path));
}

} // namespace vistrel
