#include "App/Shell/ShotWorkspaceBridge.h"

#include "App/Shot/ShotController.h"
#include "App/Shot/ShotScreens.h"
#include "App/Shot/ShotWorkspace.h"

#include "VistrelKit/ImageOutput/OutputError.h"

namespace vistrel {

namespace {

Task<bool> alreadyOpen() {
    co_return true;
}

Task<ShellShotWorkspace::CopyOutcome> copyOutcome(TaskHandle<ClipboardCopyResult> copy) {
    const ClipboardCopyResult result = co_await copy.value();
    switch (result.kind()) {
    case ClipboardCopyResult::Kind::copied:
        co_return ShellShotWorkspace::CopyOutcome{ShellShotWorkspace::CopyResult::copied, {}};
    case ClipboardCopyResult::Kind::superseded:
        co_return ShellShotWorkspace::CopyOutcome{ShellShotWorkspace::CopyResult::superseded, {}};
    case ClipboardCopyResult::Kind::failed:
        break;
    }
    co_return ShellShotWorkspace::CopyOutcome{ShellShotWorkspace::CopyResult::failed,
                                              result.message()};
}

// The shell sees store and output failures as its own error type.
template <class T>
Task<T> reportedAsWorkspaceError(Task<T> task) {
    try {
        co_return co_await std::move(task);
    } catch (const OutputError& error) {
        throw WorkspaceError(error.message());
    }
}

} // namespace

ShotWorkspaceBridge::ShotWorkspaceBridge(std::unique_ptr<ShotWorkspace> workspace,
                                         QString storeRoot, std::shared_ptr<ClipStore> clipStore)
    : m_workspace(std::move(workspace))
    , m_storeRoot(std::move(storeRoot))
    , m_clipStore(std::move(clipStore)) {
    forwardReports();
}

ShotWorkspaceBridge::~ShotWorkspaceBridge() = default;

void ShotWorkspaceBridge::forwardReports() {
    m_workspace->onError = [this](const ShotError& error) {
        if (onError)
            onError(error.message);
    };
    m_workspace->onOutputFailure = [this](const QString& message) {
        if (onOutputFailure)
            onOutputFailure(message);
    };
    m_workspace->onImageFileDrop = [this](const QUrl& file, QPointF point, QWidget* window) {
        if (onImageFileDrop)
            onImageFileDrop(file, ShotScreens::space().toQt(Point{point.x(), point.y()}), window);
    };
    m_workspace->onCombineSnapshots = [this](std::vector<RenderSnapshot> snapshots) {
        if (onCombineSnapshots)
            onCombineSnapshots(std::move(snapshots));
    };
}

TaskHandle<bool> ShotWorkspaceBridge::present(std::unique_ptr<DocumentSession> session,
                                              const Presentation& presentation) {
    const ScreenSpace space = ShotScreens::space();
    ShotWorkspace::Presentation shown;
    shown.show = presentation.show;
    if (presentation.center)
        shown.center = space.fromQt(*presentation.center);
    shown.origin = presentation.origin == Origin::capture ? ShotWorkspace::Origin::capture
                                                          : ShotWorkspace::Origin::opened;
    if (presentation.captureFrame)
        shown.captureFrame = space.fromQt(*presentation.captureFrame);
    if (presentation.displayCaptureFrame)
        shown.displayCaptureFrame = space.fromQt(*presentation.displayCaptureFrame);
    shown.activate = presentation.activate;
    if (auto firstCheckpoint = m_workspace->present(std::move(session), shown))
        return *firstCheckpoint;
    return m_tasks.spawn(alreadyOpen());
}

Task<void> ShotWorkspaceBridge::presentDurable(std::unique_ptr<DocumentSession> session,
                                               QPointF center) {
    return reportedAsWorkspaceError(m_workspace->presentDurable(std::move(session), true,
                                                                ShotScreens::space().fromQt(center),
                                                                ShotWorkspace::Origin::capture));
}

std::vector<ShellShotWorkspace::OpenShot> ShotWorkspaceBridge::orderedShots() const {
    std::vector<OpenShot> shots;
    for (const ShotController* shot : m_workspace->orderedShots()) {
        if (shot->isClosing())
            continue;
        const ShotDocument& document = shot->session()->document();
        shots.push_back({document.id, document.title, document.createdAt, document.revision});
    }
    return shots;
}

bool ShotWorkspaceBridge::isOpen(const QUuid& id) const {
    const ShotController* shot = m_workspace->shot(id);
    return shot && !shot->isClosing();
}

std::optional<QUuid> ShotWorkspaceBridge::activeID() const {
    return m_workspace->activeID();
}

void ShotWorkspaceBridge::clearActive() {
    m_workspace->deactivateActiveShot();
}

void ShotWorkspaceBridge::activate(const QUuid& id) {
    m_workspace->activate(id);
}

void ShotWorkspaceBridge::returnToPriorApp() {
    m_workspace->restorePriorApp();
}

void ShotWorkspaceBridge::copyActiveImage() {
    if (ShotController* active = m_workspace->active())
        active->copyImage(false);
}

void ShotWorkspaceBridge::purgeDragFiles() {
    (void)m_workspace->dragFiles().purge(QDateTime::currentDateTimeUtc());
}

void ShotWorkspaceBridge::enqueueAutomaticStorage() {
    m_workspace->enqueueStorage(ShotWorkspace::StorageOperation::automatic);
}

std::shared_ptr<DocumentReference> ShotWorkspaceBridge::hold(const QUuid& documentID) {
    return m_workspace->references().hold(documentID);
}

Task<void> ShotWorkspaceBridge::store(RenderSnapshot snapshot) {
    return reportedAsWorkspaceError(m_workspace->store().checkpoint(std::move(snapshot)));
}

Task<void> ShotWorkspaceBridge::presentCompletedComposition(RenderSnapshot snapshot) {
    return reportedAsWorkspaceError(
        m_workspace->presentCompletedComposition(std::move(snapshot), true));
}

TaskHandle<ShellShotWorkspace::CopyOutcome>
ShotWorkspaceBridge::copy(SnapshotProducer snapshot,
                          std::shared_ptr<DocumentReference> protection) {
    const TaskHandle<ClipboardCopyResult> copied = m_workspace->clipboard().copy(
        m_workspace->rendering().makeCache(), std::move(protection), {}, std::move(snapshot));
    return m_tasks.spawn(copyOutcome(copied));
}

bool ShotWorkspaceBridge::prepareShotsToTerminate() {
    bool ready = true;
    for (ShotController* shot : m_workspace->orderedShots())
        ready = shot->prepareToTerminate() && ready;
    return ready;
}

void ShotWorkspaceBridge::retireReopens() {
    m_workspace->retireReopens();
}

void ShotWorkspaceBridge::resumeReopens() {
    m_workspace->resumeReopens();
}

Task<void> ShotWorkspaceBridge::waitForPendingReopens() {
    return m_workspace->waitForPendingReopens();
}

Task<bool> ShotWorkspaceBridge::checkpointAllOpenShots() {
    return reportedAsWorkspaceError(m_workspace->checkpointAllOpenShots());
}

int ShotWorkspaceBridge::pendingOutputCount() const {
    return m_workspace->clipboard().pendingCount() + m_workspace->fileExports().pendingCount();
}

Task<void> ShotWorkspaceBridge::prepareFileDragsToTerminate() {
    return m_workspace->promiseWrites().prepareToTerminate();
}

void ShotWorkspaceBridge::resumeFileDrags() {
    m_workspace->promiseWrites().resume();
}

Result<RenderSnapshot, ShellShotWorkspace::SettleRefusal>
ShotWorkspaceBridge::settledSnapshot(const QUuid& id) {
    ShotController* shot = m_workspace->shot(id);
    if (!shot)
        return failure(SettleRefusal::draftNotFlushed);
    if (auto snapshot = shot->composedSnapshot())
        return *snapshot;
    return failure(SettleRefusal::draftNotFlushed);
}

// A text window answers only the text command of its shot.
ShotController* ShotWorkspaceBridge::commandShot(QWidget* keyWindow, ShotCommand command) const {
    ShotController* shot = m_workspace->commandShot(keyWindow);
    if (!shot || shot->isClosing() || m_workspace->activeID() != shot->id())
        return nullptr;
    const bool fromText =
        shot->textController() && shot->textController()->textWindow() == keyWindow;
    if (fromText && command != ShotCommand::extractText)
        return nullptr;
    return shot;
}

bool ShotWorkspaceBridge::hasCommandShot(QWidget* keyWindow, ShotCommand command) const {
    return commandShot(keyWindow, command) != nullptr;
}

bool ShotWorkspaceBridge::runShotCommand(QWidget* keyWindow, ShotCommand command) {
    ShotController* shot = commandShot(keyWindow, command);
    if (!shot)
        return false;
    switch (command) {
    case ShotCommand::copy:
        shot->copyImage(false);
        break;
    case ShotCommand::copyAndClose:
        shot->copyImage(true);
        break;
    case ShotCommand::exportImage:
        shot->exportImage();
        break;
    case ShotCommand::save:
        shot->saveImage(false);
        break;
    case ShotCommand::saveAs:
        shot->saveImage(true);
        break;
    case ShotCommand::close:
        shot->close();
        break;
    case ShotCommand::extractText:
        shot->extractText();
        break;
    case ShotCommand::saveProject:
        shot->saveProject();
        break;
    }
    return true;
}

void ShotWorkspaceBridge::cycleShot(bool backwards) {
    m_workspace->cycleShot(backwards);
}

bool ShotWorkspaceBridge::referencesAreHidden() const {
    return m_workspace->referencesAreHidden();
}

void ShotWorkspaceBridge::hideReferences() {
    m_workspace->hideReferences();
}

void ShotWorkspaceBridge::restoreReferences() {
    m_workspace->restoreReferences();
}

void ShotWorkspaceBridge::recoverPinInteraction() {
    m_workspace->recoverPinInteraction();
}

// Automation.

bool ShotWorkspaceBridge::canAcceptAutomation(const QUuid& id) const {
    const ShotController* shot = m_workspace->shot(id);
    return !shot || shot->canAcceptAutomation();
}

bool ShotWorkspaceBridge::isClosing(const QUuid& id) const {
    const ShotController* shot = m_workspace->shot(id);
    return shot && shot->isClosing();
}

std::optional<RenderSnapshot> ShotWorkspaceBridge::composedSnapshot(const QUuid& id) {
    ShotController* shot = m_workspace->shot(id);
    return shot ? shot->composedSnapshot() : std::nullopt;
}

std::optional<ShotDocument> ShotWorkspaceBridge::openDocument(const QUuid& id) const {
    const ShotController* shot = m_workspace->shot(id);
    return shot ? std::optional<ShotDocument>(shot->session()->document()) : std::nullopt;
}

Task<RenderSnapshot> ShotWorkspaceBridge::storedSnapshot(QUuid id) {
    return reportedAsWorkspaceError(m_workspace->store().loadSnapshot(id));
}

Task<ShotDocument> ShotWorkspaceBridge::storedDocument(QUuid id) {
    return reportedAsWorkspaceError(m_workspace->store().metadata(id));
}

Task<void> ShotWorkspaceBridge::waitForCheckpoints() {
    return m_workspace->waitForCheckpoints();
}

std::optional<TaskHandle<ShellShotWorkspace::CopyOutcome>>
ShotWorkspaceBridge::copyDocument(const QUuid& id) {
    const auto copied = m_workspace->copyDocument(id, [](const ClipboardCopyResult&) {});
    if (!copied)
        return std::nullopt;
    return m_tasks.spawn(copyOutcome(*copied));
}

void ShotWorkspaceBridge::exportImage(const QUuid& id) {
    if (ShotController* shot = m_workspace->shot(id))
        shot->exportImage();
}

} // namespace vistrel
