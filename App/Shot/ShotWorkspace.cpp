#include "App/Shot/ShotWorkspace.h"

#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotScreens.h"
#include "Platform/Pasteboard/GeneralPasteboard.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Library/RetentionChoice.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace vistrel {

namespace {

ShotWorkspaceServices withDefaults(ShotWorkspaceServices services) {
    if (!services.pasteboard) {
        services.pasteboard = std::make_shared<GeneralPasteboard>();
    }
    if (!services.editors) {
        services.editors = std::make_shared<NoShotEditors>();
    }
    if (!services.defaults) {
        services.defaults = UserDefaults::open(UserDefaults::standardFilePath());
    }
    if (!services.pinPreferences) {
        services.pinPreferences = std::make_shared<PinPreferences>(services.defaults);
    }
    if (!services.outputFolders) {
        services.outputFolders = OutputFolderPreferences::make(services.defaults);
    }
    if (!services.fileWriter) {
        services.fileWriter = PNGFileExports::defaultWriter();
    }
    if (!services.chooseProjectDestination) {
        services.chooseProjectDestination = &ProjectPackagePanel::chooseDestination;
    }
    if (!services.chooseSaveLocation) {
        services.chooseSaveLocation = [](QWidget* parent, const QString& directory,
                                         const QString& name) -> std::optional<QUrl> {
            const QString start = SavePanelFolder::orDefault(directory) + u'/' + name;
            const QString path =
                QFileDialog::getSaveFileName(parent, {}, start, QStringLiteral("PNG (*.png)"));
            return path.isEmpty() ? std::nullopt : std::optional(QUrl::fromLocalFile(path));
        };
    }
    if (!services.screens) {
        services.screens = &ShotScreens::connected;
    }
    if (services.dragRoot.isEmpty()) {
        services.dragRoot = ShotDragFiles::defaultRoot();
    }
    return services;
}

bool isAlive(const std::weak_ptr<bool>& alive) {
    const auto flag = alive.lock();
    return flag && *flag;
}

Task<bool> succeeded() {
    co_return true;
}

} // namespace

ShotWorkspace::ShotWorkspace(ShotWorkspaceServices services, QObject* parent)
    : StorageStatusSource(parent)
    , m_services(withDefaults(std::move(services)))
    , m_clipboard(m_services.pasteboard, m_services.clipboardProducer)
    , m_fileExports(m_services.fileWriter)
    , m_references(m_services.store->referenceStore())
    , m_dragFiles(m_services.dragRoot) {
    m_references.setOnRelease([this, alive = std::weak_ptr<bool>(m_alive)](const QUuid& id) {
        if (isAlive(alive) && !m_shots.contains(id)) {
            enqueueStorage(StorageOperation::automatic);
        }
    });
    observeApplication();
}

ShotWorkspace::~ShotWorkspace() {
    *m_alive = false;
    for (auto& [id, reopen] : m_pendingReopens) {
        reopen.cancel();
    }
    if (m_storageTask) {
        m_storageTask->cancel();
    }
    m_shots.clear();
}

void ShotWorkspace::observeApplication() {
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    updateReferenceLevels(true);
                    return;
                }
                deactivateActiveShot();
                updateReferenceLevels(false);
            });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { updateReferenceLevels(); });
    const auto constrainAll = [this] {
        for (auto& [id, shot] : m_shots) {
            shot->constrainToScreen();
        }
    };
    connect(qApp, &QGuiApplication::screenAdded, this, constrainAll);
    connect(qApp, &QGuiApplication::screenRemoved, this, constrainAll);
}

void ShotWorkspace::reportError(const ShotError& error) const {
    if (onError) {
        onError(error);
    }
}

ShotController* ShotWorkspace::shot(const QUuid& id) const {
    const auto found = m_shots.find(id);
    return found == m_shots.end() ? nullptr : found->second.get();
}

ShotController* ShotWorkspace::active() const {
    return m_activeID ? shot(*m_activeID) : nullptr;
}

std::vector<ShotController*> ShotWorkspace::orderedShots() const {
    std::vector<ShotController*> shots;
    for (const auto& [id, shot] : m_shots) {
        shots.push_back(shot.get());
    }
    std::stable_sort(shots.begin(), shots.end(), [](ShotController* a, ShotController* b) {
        const ShotDocument& first = a->session()->document();
        const ShotDocument& second = b->session()->document();
        if (first.createdAt != second.createdAt) {
            return first.createdAt < second.createdAt;
        }
        return first.id.toString(QUuid::WithoutBraces).toUpper() <
               second.id.toString(QUuid::WithoutBraces).toUpper();
    });
    std::erase_if(shots, [](ShotController* shot) { return shot->isClosing(); });
    return shots;
}

std::optional<TaskHandle<bool>> ShotWorkspace::present(std::shared_ptr<DocumentSession> session,
                                                       Presentation presentation) {
    assertOnMainThread();
    const QUuid id = session->document().id;
    if (m_shots.contains(id)) {
        if (presentation.reference) {
            spawnDetached(MainExecutor::shared(), endHold(std::move(presentation.reference)));
        }
        activate(id);
        return std::nullopt;
    }
    ShotController::Creation creation{presentation.center, presentation.origin,
                                      presentation.captureFrame, presentation.displayCaptureFrame,
                                      std::nullopt};
    auto controller = std::make_unique<ShotController>(session, *this, creation);
    ShotController* shot = controller.get();
    m_shots.emplace(id, std::move(controller));
    m_shotReferences[id] =
        presentation.reference ? std::move(presentation.reference) : m_references.hold(id);
    installChangeCallback(session, shot);
    TaskHandle<bool> result = presentation.initialCheckpointComplete
                                  ? spawnDetached(MainExecutor::shared(), succeeded())
                                  : checkpoint(session);
    enqueueStorage(StorageOperation::automatic);
    if (presentation.show) {
        shot->show();
        if (presentation.activate) {
            activate(id);
        }
    }
    return result;
}

void ShotWorkspace::installChangeCallback(const std::shared_ptr<DocumentSession>& session,
                                          ShotController* controller) {
    session->setOnChange([weakSession = std::weak_ptr<DocumentSession>(session),
                          shot = QPointer<ShotController>(controller),
                          workspace = QPointer<ShotWorkspace>(this)] {
        const auto living = weakSession.lock();
        if (!living) {
            return;
        }
        if (shot) {
            shot->refresh();
        }
        if (workspace) {
            workspace->checkpoint(living);
        }
    });
}

Task<void> ShotWorkspace::presentDurable(std::shared_ptr<DocumentSession> session, bool show,
                                         std::optional<Point> center, Origin origin) {
    checkCancellation();
    const QPointer<ShotWorkspace> self(this);
    auto hold = m_references.hold(session->document().id);
    co_await hold->waitUntilRegistered();
    co_await resumeOnMainThread();
    std::exception_ptr failed;
    try {
        checkCancellation();
        co_await m_services.store->checkpoint(session->snapshot());
        co_await resumeOnMainThread();
        checkCancellation();
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed || !self) {
        co_await hold->finish();
        if (failed) {
            std::rethrow_exception(failed);
        }
        throw CancellationError();
    }
    present(std::move(session),
            {std::move(hold), show, center, origin, std::nullopt, std::nullopt, show, true});
}

Task<void> ShotWorkspace::presentCompletedComposition(RenderSnapshot snapshot, bool show) {
    if (snapshot.document().content != DocumentContentKind::composition) {
        throw OutputError(DocumentFailure::invalid);
    }
    co_await presentDurable(
        std::make_shared<DocumentSession>(snapshot.asset(), snapshot.document(), snapshot.assets()),
        show, std::nullopt, Origin::opened);
}

void ShotWorkspace::activate(const QUuid& id) {
    ShotController* controller = shot(id);
    if (m_referencesAreHidden || !controller || controller->isClosing()) {
        return;
    }
    if (m_activeID != id) {
        if (ShotController* previous = active()) {
            previous->setActive(false);
        }
    }
    m_activeID = id;
    controller->activatePresentation();
    controller->setActive(true);
    updateReferenceLevels();
}

void ShotWorkspace::activateOwnedTextWindow(const QUuid& id) {
    ShotController* controller = shot(id);
    if (!controller || controller->isClosing()) {
        return;
    }
    if (m_activeID != id) {
        if (ShotController* previous = active()) {
            previous->setActive(false);
        }
    }
    m_activeID = id;
    controller->setActive(true);
    updateReferenceLevels();
}

void ShotWorkspace::deactivateActiveShot() {
    if (ShotController* controller = active()) {
        controller->setActive(false);
    }
    m_activeID.reset();
    updateReferenceLevels();
}

void ShotWorkspace::restorePriorApp() {
    // X11 gives no reliable way to hand focus to another program's window; the shot lets go of
    // it and the window manager decides.
    deactivateActiveShot();
}

void ShotWorkspace::cycleShot(bool backwards) {
    if (m_referencesAreHidden) {
        restoreReferences();
    }
    const std::vector<ShotController*> order = orderedShots();
    const int count = int(order.size());
    if (count < 2) {
        return;
    }
    int position = backwards ? 0 : count - 1;
    for (int index = 0; index < count; ++index) {
        if (m_activeID && order[index]->id() == *m_activeID) {
            position = index;
        }
    }
    const int next = (position + (backwards ? count - 1 : 1)) % count;
    activate(order[next]->id());
}

ShotController* ShotWorkspace::commandShot(QWidget* window) const {
    ShotController* owner = commandOwner(window);
    if (!owner || owner->isClosing() || shot(owner->id()) != owner || m_activeID != owner->id()) {
        return nullptr;
    }
    return owner;
}

ShotController* ShotWorkspace::commandOwner(const QWidget* window) const {
    if (!window) {
        return nullptr;
    }
    if (const auto* panel = qobject_cast<const ImagePanel*>(window)) {
        return panel->owner();
    }
    // The editor of a guide step belongs to no shot, so it finds none here.
    for (const auto& [id, shot] : m_shots) {
        if (shot->editor() && shot->editor()->window() == window) {
            return shot.get();
        }
        if (shot->textController() && shot->textController()->textWindow() == window) {
            return shot.get();
        }
    }
    return nullptr;
}

void ShotWorkspace::updateReferenceLevels(std::optional<bool> applicationActive) {
    const bool isActive =
        applicationActive.value_or(QGuiApplication::applicationState() == Qt::ApplicationActive);
    const QWidget* key = QApplication::activeWindow();
    // Shots float above everything, except under another window of ours while it has focus.
    const bool floating = !(isActive && key && !qobject_cast<const ImagePanel*>(key));
    for (auto& [id, shot] : m_shots) {
        shot->panel()->setFloating(floating);
    }
}

void ShotWorkspace::hideReferences() {
    if (m_referencesAreHidden) {
        return;
    }
    m_referencesAreHidden = true;
    m_activeBeforeHiding = m_activeID;
    for (auto& [id, shot] : m_shots) {
        shot->hideReferencePresentation();
    }
    if (ShotController* controller = active()) {
        controller->setActive(false);
    }
    m_activeID.reset();
    updateReferenceLevels();
}

void ShotWorkspace::restoreReferences() {
    if (!m_referencesAreHidden) {
        return;
    }
    m_referencesAreHidden = false;
    for (auto& [id, shot] : m_shots) {
        if (shot->isClosing()) {
            continue;
        }
        if (const auto hidden = shot->hiddenPresentation()) {
            shot->clearHiddenPresentation();
            if (hidden->image) {
                shot->orderPanelFront();
                shot->requestPreview();
            }
        }
    }
    const std::optional<QUuid> before = std::exchange(m_activeBeforeHiding, std::nullopt);
    if (before) {
        activate(*before);
    }
}

void ShotWorkspace::recoverPinInteraction() {
    for (auto& [id, shot] : m_shots) {
        const ReferencePinState recovered = shot->pinState().restoringInteraction();
        if (shot->isClosing()) {
            if (recovered.validated()) {
                savePinState(recovered, id);
            }
            continue;
        }
        shot->applyPinState(recovered, true);
    }
    restoreReferences();
}

TaskHandle<bool> ShotWorkspace::checkpoint(const std::shared_ptr<DocumentSession>& session) {
    const QUuid id = session->document().id;
    auto found = m_checkpoints.find(id);
    if (found == m_checkpoints.end()) {
        std::shared_ptr<ShotStore> store = m_services.store;
        auto writer = std::make_unique<LatestCheckpointWriter<RenderSnapshot>>(
            [store](RenderSnapshot snapshot) { return store->checkpoint(std::move(snapshot)); });
        LatestCheckpointWriter<RenderSnapshot>* created = writer.get();
        const QPointer<ShotWorkspace> self(this);
        writer->setOnResult(
            [self, id](const LatestCheckpointWriter<RenderSnapshot>::WriteResult& result) {
                if (!self) {
                    return;
                }
                if (result) {
                    self->m_checkpointFailures.erase(id);
                    emit self->libraryDidChange();
                } else {
                    const QString message = errorMessage(result.error());
                    self->m_checkpointFailures.insert_or_assign(id, message);
                    self->reportError({QStringLiteral("Vistrel.Store"), 1, message});
                }
            });
        writer->setOnIdle([self, id, created] {
            if (!self) {
                return;
            }
            if (const auto entry = self->m_checkpoints.find(id);
                entry != self->m_checkpoints.end() && entry->second.get() == created) {
                self->m_checkpoints.erase(entry);
            }
        });
        found = m_checkpoints.emplace(id, std::move(writer)).first;
    }
    return found->second->submit(session->snapshot());
}

Task<void> ShotWorkspace::waitForCheckpoints() {
    const std::weak_ptr<bool> alive = m_alive;
    while (isAlive(alive) && !m_checkpoints.empty()) {
        Task<bool> idle = m_checkpoints.begin()->second->waitUntilIdle();
        co_await std::move(idle);
        co_await resumeOnMainThread();
    }
}

Task<void> ShotWorkspace::waitForCheckpoint(QUuid id) {
    const std::weak_ptr<bool> alive = m_alive;
    co_await waitForCheckpoints();
    if (!isAlive(alive)) {
        co_return;
    }
    if (const auto failed = m_checkpointFailures.find(id); failed != m_checkpointFailures.end()) {
        throw OutputError(failed->second);
    }
}

void ShotWorkspace::enqueueStorage(StorageOperation operation) {
    if (!*m_alive) {
        return;
    }
    if (std::find(m_storageQueue.begin(), m_storageQueue.end(), operation) ==
        m_storageQueue.end()) {
        m_storageQueue.push_back(operation);
    }
    if (m_storageTask) {
        return;
    }
    m_storageTask = m_tasks.spawn(runStorage(m_alive));
    emit storageDidChange();
}

Task<void> ShotWorkspace::runStorage(std::weak_ptr<bool> alive) {
    while (true) {
        co_await resumeOnMainThread();
        if (!isAlive(alive)) {
            co_return;
        }
        if (m_storageQueue.empty()) {
            m_storageTask.reset();
            emit storageDidChange();
            co_return;
        }
        const StorageOperation operation = m_storageQueue.front();
        m_storageQueue.erase(m_storageQueue.begin());
        try {
            StorageReport report = co_await storagePass(alive, operation);
            // The workspace may have gone while the pass ran.
            if (!isAlive(alive)) {
                co_return;
            }
            m_storageState = StorageState::ready(report);
        } catch (const CancellationError&) {
            co_return;
        } catch (...) {
            if (!isAlive(alive)) {
                co_return;
            }
            m_storageState = StorageState::failed(errorMessage(std::current_exception()));
        }
    }
}

Task<StorageReport> ShotWorkspace::storagePass(std::weak_ptr<bool> alive,
                                               StorageOperation operation) {
    co_await waitForCheckpoints();
    if (!isAlive(alive)) {
        throw CancellationError();
    }
    co_await m_references.waitForRegistrations();
    co_await resumeOnMainThread();
    if (!isAlive(alive)) {
        throw CancellationError();
    }
    const QSet<QUuid> protectedIDs = openShotIDs();
    std::shared_ptr<ShotStore> store = m_services.store;
    if (operation == StorageOperation::automatic) {
        co_return co_await store->maintain(protectedIDs,
                                           Retention::ageLimitDays(Retention::stored(defaults())),
                                           storageLimitBytes);
    }
    co_return co_await store->moveTrashToFinder(protectedIDs);
}

QSet<QUuid> ShotWorkspace::openShotIDs() const {
    QSet<QUuid> ids;
    for (const auto& [id, shot] : m_shots) {
        ids.insert(id);
    }
    return ids;
}

Task<bool> ShotWorkspace::checkpointAllOpenShots() {
    const QPointer<ShotWorkspace> self(this);
    while (self) {
        co_await m_clipboard.waitForPending();
        co_await m_fileExports.waitForPending();
        co_await resumeOnMainThread();
        const auto prepared = [this] {
            return std::all_of(m_shots.begin(), m_shots.end(), [](const auto& entry) {
                return entry.second->prepareToTerminate();
            });
        };
        if (!prepared()) {
            co_return false;
        }
        std::vector<RenderSnapshot> snapshots;
        for (const auto& [id, shot] : m_shots) {
            snapshots.push_back(shot->session()->snapshot());
        }
        co_await waitForCheckpoints();
        for (const RenderSnapshot& snapshot : snapshots) {
            co_await m_services.store->checkpoint(snapshot);
        }
        co_await resumeOnMainThread();
        if (!self || !prepared()) {
            co_return false;
        }
        const bool stable =
            m_clipboard.pendingCount() == 0 && m_fileExports.pendingCount() == 0 &&
            m_shots.size() == snapshots.size() &&
            std::all_of(snapshots.begin(), snapshots.end(), [this](const RenderSnapshot& written) {
                const ShotController* open = shot(written.document().id);
                return open && open->session()->document().revision == written.document().revision;
            });
        if (stable) {
            co_return true;
        }
    }
    co_return false;
}

Task<void> ShotWorkspace::remove(QUuid id) {
    const QPointer<ShotWorkspace> self(this);
    if (m_activeID == id) {
        m_activeID.reset();
    }
    std::shared_ptr<DocumentReference> hold;
    if (const auto found = m_shotReferences.find(id); found != m_shotReferences.end()) {
        hold = std::move(found->second);
        m_shotReferences.erase(found);
    }
    if (const auto found = m_shots.find(id); found != m_shots.end()) {
        // The controller may be the caller: it goes once the current event is done.
        found->second.release()->deleteLater();
        m_shots.erase(found);
    }
    const std::weak_ptr<bool> alive = m_alive;
    co_await m_references.waitForRegistrations();
    if (hold) {
        co_await hold->finish();
    }
    co_await resumeOnMainThread();
    if (isAlive(alive)) {
        enqueueStorage(StorageOperation::automatic);
    }
}

void ShotWorkspace::reopen(const QUuid& id, std::function<void()> onSuccess,
                           std::function<void(const QString&)> onFailure) {
    if (!m_acceptingReopens) {
        if (onFailure) {
            onFailure(QString::fromUtf8(CancellationError().what()));
        }
        return;
    }
    if (ShotController* open = shot(id); open && !open->isClosing()) {
        activate(id);
        if (onSuccess) {
            onSuccess();
        }
        return;
    }
    m_reopenCompletions[id].push_back({std::move(onSuccess), std::move(onFailure)});
    if (m_pendingReopens.contains(id)) {
        return;
    }
    m_pendingReopens.emplace(id, m_tasks.spawn(reopenDocument(m_alive, id, m_references.hold(id))));
}

Task<void> ShotWorkspace::reopenDocument(std::weak_ptr<bool> alive, QUuid id,
                                         std::shared_ptr<DocumentReference> hold) {
    if (!isAlive(alive)) {
        co_await hold->finish();
        co_return;
    }
    const QPointer<ShotWorkspace> self(this);
    std::optional<QString> failure;
    bool cancelled = false;
    try {
        co_await hold->waitUntilRegistered();
        co_await resumeOnMainThread();
        checkCancellation();
        if (ShotController* closing = shot(id)) {
            co_await closing->closeAndWait();
            co_await resumeOnMainThread();
        }
        if (!self || !m_acceptingReopens) {
            throw CancellationError();
        }
        checkCancellation();
        if (shot(id)) {
            co_await hold->finish();
            co_await resumeOnMainThread();
            checkCancellation();
            if (!self || !m_acceptingReopens) {
                throw CancellationError();
            }
            activate(id);
        } else {
            RenderSnapshot snapshot = co_await m_services.store->loadSnapshot(id);
            co_await resumeOnMainThread();
            checkCancellation();
            if (snapshot.document().trashedAt) {
                throw OutputError(DocumentFailure::invalid);
            }
            if (!self || !m_acceptingReopens) {
                throw CancellationError();
            }
            auto session = std::make_shared<DocumentSession>(snapshot.asset(), snapshot.document(),
                                                             snapshot.assets());
            if (shot(id)) {
                spawnDetached(MainExecutor::shared(), endHold(std::move(hold)));
                activate(id);
            } else {
                present(session, {hold, true, std::nullopt, Origin::opened, std::nullopt,
                                  std::nullopt, true, false});
            }
        }
    } catch (const CancellationError&) {
        cancelled = true;
    } catch (...) {
        failure = errorMessage(std::current_exception());
    }
    if (cancelled || failure) {
        co_await hold->finish();
        co_await resumeOnMainThread();
        if (!self) {
            co_return;
        }
        cancelled = cancelled || !m_acceptingReopens;
        finishReopen(id, cancelled ? QString::fromUtf8(CancellationError().what()) : *failure,
                     cancelled);
        co_return;
    }
    if (self) {
        finishReopen(id, std::nullopt, false);
    }
}

void ShotWorkspace::finishReopen(const QUuid& id, const std::optional<QString>& failure,
                                 bool cancelled) {
    m_pendingReopens.erase(id);
    std::vector<ReopenCompletion> completions;
    if (const auto found = m_reopenCompletions.find(id); found != m_reopenCompletions.end()) {
        completions = std::move(found->second);
        m_reopenCompletions.erase(found);
    }
    if (!failure) {
        for (const ReopenCompletion& completion : completions) {
            if (completion.success) {
                completion.success();
            }
        }
        return;
    }
    bool unhandled = false;
    for (const ReopenCompletion& completion : completions) {
        if (completion.failure) {
            completion.failure(*failure);
        } else {
            unhandled = true;
        }
    }
    if (!cancelled && m_acceptingReopens && unhandled) {
        reportError({QStringLiteral("Vistrel.Library"), 1, *failure});
    }
}

void ShotWorkspace::retireReopens() {
    m_acceptingReopens = false;
    for (auto& [id, reopen] : m_pendingReopens) {
        reopen.cancel();
    }
}

Task<void> ShotWorkspace::waitForPendingReopens() {
    const QPointer<ShotWorkspace> self(this);
    while (self && !m_pendingReopens.empty()) {
        const TaskHandle<void> first = m_pendingReopens.begin()->second;
        co_await first.value();
        co_await resumeOnMainThread();
    }
}

std::optional<TaskHandle<ClipboardCopyResult>>
ShotWorkspace::copyDocument(const QUuid& id, ImageClipboard::Completion completion) {
    if (ShotController* open = shot(id)) {
        const std::optional<RenderSnapshot> snapshot = open->composedSnapshot();
        if (!snapshot) {
            return std::nullopt;
        }
        return m_clipboard.copy(*snapshot, open->cache(), m_references.hold(id),
                                std::move(completion));
    }
    std::shared_ptr<ShotStore> store = m_services.store;
    return m_clipboard.copy(m_services.rendering->makeCache(), m_references.hold(id),
                            std::move(completion), [store, id]() -> Task<RenderSnapshot> {
                                RenderSnapshot snapshot = co_await store->loadSnapshot(id);
                                if (snapshot.document().trashedAt) {
                                    throw OutputError(DocumentFailure::invalid);
                                }
                                co_return snapshot;
                            });
}

} // namespace vistrel
