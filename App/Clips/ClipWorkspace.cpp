// Construction, the recorder's hand-off, opening and reopening clip windows, the key window
// and the close.

#include "App/Clips/ClipWorkspace.h"

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspaceTasks.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vistrel {

ClipWorkspace::ClipWorkspace(QString root, ClipWorkspaceServices services)
    : m_root(std::move(root))
    , m_store(std::move(services.store))
    , m_recorder(std::move(services.recorder))
    , m_makeController(std::move(services.makeController))
    , m_releaseShotFocus(std::move(services.releaseShotFocus))
    , m_promiseWrites(services.promiseWrites)
    , m_mixStaged(std::move(services.mixStaged)) {
    Q_ASSERT(m_store && m_recorder);
    wireRecorder();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ClipWorkspace::updateToolbars);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &ClipWorkspace::updateToolbars);
}

ClipWorkspace::~ClipWorkspace() = default;

QString ClipWorkspace::stagingFolder() const {
    return m_root + QLatin1Char('/') + stagingName;
}

void ClipWorkspace::wireRecorder() {
    QPointer<ClipWorkspace> self(this);
    const auto handFocusBack = [self] {
        if (self && self->m_releaseShotFocus)
            self->m_releaseShotFocus();
    };
    ClipWorkspaceRecorder::Callbacks callbacks;
    callbacks.onStart = handFocusBack;
    callbacks.onCancel = handFocusBack;
    callbacks.onError = [self](std::exception_ptr error) {
        if (!self)
            return;
        if (self->onOutputFailure)
            self->onOutputFailure(clipErrorDescription(error));
        self->reportError(error);
    };
    callbacks.onRecording = [self](QString path, bool interrupted, Point center) {
        return handedOff(self, std::move(path), interrupted, center);
    };
    m_recorder->setCallbacks(std::move(callbacks));
}

void ClipWorkspace::reportError(std::exception_ptr error) const {
    if (onError)
        onError(std::move(error));
}

void ClipWorkspace::reportChange() const {
    if (changed)
        changed();
}

// Once the recording is in the store the hand-off has succeeded: a window that fails to open
// is reported, and the recorder is not told to treat the stored recording as lost.
Task<void> ClipWorkspace::handedOff(QPointer<ClipWorkspace> self, QString stagingPath,
                                    bool interrupted, Point center) {
    co_await resumeOnMainThread();
    if (!self)
        throw CancellationError();
    const QString title = L10n::clipCaptureTitle(
        QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    const std::shared_ptr<ClipStore> store = self->m_store;
    auto adopted = co_await store->adopt(QUrl::fromLocalFile(stagingPath), title, interrupted);
    if (!adopted)
        throw ClipError(adopted.error());
    if (!self)
        co_return;
    if (self->m_accepting) {
        std::exception_ptr presentation;
        try {
            co_await presented(self, std::move(*adopted), center, true);
        } catch (...) {
            presentation = std::current_exception();
        }
        if (self && presentation && !isCancellationError(presentation))
            self->reportError(presentation);
    }
    if (self)
        self->reportChange();
}

Task<void> ClipWorkspace::present(ClipSnapshot snapshot, std::optional<Point> center, bool show) {
    return presented(this, std::move(snapshot), center, show);
}

Task<void> ClipWorkspace::presented(QPointer<ClipWorkspace> self, ClipSnapshot snapshot,
                                    std::optional<Point> center, bool show) {
    if (!self || !self->m_accepting)
        co_return;
    const QUuid id = snapshot.document.id;
    if (ClipController* open = self->clip(id); open && open->isClosing()) {
        open->requestClose();
        if (const auto closing = open->closingTask())
            co_await untilEnded(*closing);
    }
    if (!self || !self->m_accepting)
        co_return;
    if (ClipController* open = self->clip(id)) {
        if (show)
            open->show();
        co_return;
    }
    const std::shared_ptr<ClipStore> store = self->m_store;
    auto held = co_await store->hold(id);
    if (!held)
        throw ClipError(clipWorkError(held.error()));
    // A quit began, or another presentation of the clip won, while the lease was obtained.
    if (!self || !self->m_accepting || !self->m_makeController || self->clip(id)) {
        co_await held->finish();
        if (self && show)
            if (ClipController* open = self->clip(id))
                open->show();
        co_return;
    }
    std::unique_ptr<ClipController> made =
        self->m_makeController({std::move(snapshot), std::move(*held), self.data(), center, show});
    ClipController* controller = made.get();
    self->m_clips.emplace_back(id, std::move(made));
    controller->session().onChange = [self, id, controller] {
        if (!self || self->clip(id) != controller)
            return;
        self->checkpoint(controller->session().document());
        controller->refresh();
    };
    if (show)
        controller->show();
}

void ClipWorkspace::reopen(QUuid id, Completion completion) {
    if (!m_accepting || m_opening.contains(id)) {
        if (completion)
            completion(std::make_exception_ptr(CancellationError()));
        return;
    }
    m_opening.emplace(id, m_tasks.spawn(reopened(this, id, std::move(completion))));
}

Task<void> ClipWorkspace::reopened(QPointer<ClipWorkspace> self, QUuid id, Completion completion) {
    std::exception_ptr error;
    try {
        co_await reopenedClip(self, id);
    } catch (...) {
        error = std::current_exception();
    }
    if (completion)
        completion(error);
    if (self)
        self->m_opening.erase(id);
}

// The lease covers loading and presenting; the window takes a lease of its own.
Task<void> ClipWorkspace::reopenedClip(QPointer<ClipWorkspace> self, QUuid id) {
    const std::shared_ptr<ClipStore> store = self->m_store;
    auto held = co_await store->hold(id);
    if (!held)
        throw ClipError(clipWorkError(held.error()));
    std::exception_ptr error;
    try {
        if (self && self->functionalReopenGate)
            co_await self->functionalReopenGate();
        auto loaded = co_await store->load(id);
        if (!loaded)
            throw ClipError(clipWorkError(loaded.error()));
        if (!self || !self->m_accepting || loaded->document.trashedAt)
            throw CancellationError();
        co_await presented(self, std::move(*loaded), std::nullopt, true);
    } catch (...) {
        error = std::current_exception();
    }
    co_await held->finish();
    if (error)
        std::rethrow_exception(error);
}

ClipController* ClipWorkspace::clip(const QUuid& id) const {
    const auto found = std::find_if(m_clips.begin(), m_clips.end(),
                                    [&](const auto& entry) { return entry.first == id; });
    return found == m_clips.end() ? nullptr : found->second.get();
}

std::vector<ClipController*> ClipWorkspace::openClips() const {
    std::vector<ClipController*> clips;
    for (const auto& [id, controller] : m_clips)
        clips.push_back(controller.get());
    return clips;
}

ClipController* ClipWorkspace::active() const {
    const QWidget* key = QApplication::activeWindow();
    if (!key)
        return nullptr;
    for (const auto& [id, controller] : m_clips) {
        if (controller->window() == key)
            return controller.get();
    }
    return nullptr;
}

// Only the key clip window shows its toolbar and plays; the others hide it and pause.
void ClipWorkspace::updateToolbars() {
    const bool applicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    const QWidget* key = QApplication::activeWindow();
    for (const auto& [id, controller] : m_clips) {
        const bool isKey = applicationActive && controller->window() == key;
        controller->setToolbarVisible(isKey);
        if (!isKey)
            controller->pausePlayback();
    }
}

std::unique_ptr<ClipController> ClipWorkspace::takeClip(const QUuid& id) {
    const auto found = std::find_if(m_clips.begin(), m_clips.end(),
                                    [&](const auto& entry) { return entry.first == id; });
    if (found == m_clips.end())
        return nullptr;
    std::unique_ptr<ClipController> controller = std::move(found->second);
    m_clips.erase(found);
    return controller;
}

Task<bool> ClipWorkspace::close(ClipController& controller) {
    return closed(this, &controller);
}

Task<bool> ClipWorkspace::closed(QPointer<ClipWorkspace> self, ClipController* controller) {
    if (!self)
        co_return false;
    const ClipDocument document = controller->session().document();
    const QUuid id = document.id;
    self->checkpoint(document);
    if (const auto writer = self->m_checkpoints.find(id); writer != self->m_checkpoints.end())
        (void)co_await writer->second->waitUntilIdle();
    if (!self)
        co_return false;
    if (const auto failed = self->m_failures.find(id); failed != self->m_failures.end()) {
        controller->showError(ClipError(ClipError::checkpointDomain, failed->second));
        co_return false;
    }
    const auto exportOf = [&]() -> std::optional<TaskHandle<void>> {
        for (const auto& [token, operation] : self->m_operations) {
            if (operation.clip == id)
                return operation.task;
        }
        return std::nullopt;
    };
    while (const auto running = exportOf()) {
        co_await untilEnded(*running);
        if (!self)
            co_return false;
    }
    const auto requestOf = [&]() -> std::optional<std::pair<QUuid, Registration>> {
        for (const auto& [token, registration] : self->m_registrations) {
            if (registration.clip == id)
                return std::pair(token, registration);
        }
        return std::nullopt;
    };
    while (const auto request = requestOf()) {
        co_await untilEnded(request->second.task);
        if (!self)
            co_return false;
        self->m_registrations.erase(request->first);
    }
    std::unique_ptr<ClipController> owned = self->takeClip(id);
    if (!owned)
        co_return false;
    co_await owned->lease().finish();
    // The window's own close flow goes on after this answer, also when the workspace has gone
    // meanwhile: the window is destroyed once that flow ends.
    spawnDetached(MainExecutor::shared(), released(std::move(owned)));
    if (self)
        self->reportChange();
    co_return true;
}

Task<void> ClipWorkspace::released(std::unique_ptr<ClipController> controller) {
    if (const auto closing = controller->closingTask())
        co_await untilEnded(*closing);
}

} // namespace vistrel
