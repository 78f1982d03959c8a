#include "App/Shell/ClipWorkspaceBridge.h"

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Recording/ClipSessionRegistry.h"
#include "App/Shell/ShellShotWorkspace.h"

#include <QWidget>

namespace vistrel {

namespace {

// The quit reports what failed as the shell's error.
template <class T>
Task<T> asWorkspaceError(Task<T> task) {
    try {
        co_return co_await std::move(task);
    } catch (const ClipError& error) {
        throw WorkspaceError(error.description());
    }
}

} // namespace

ClipWorkspaceBridge::ClipWorkspaceBridge(std::unique_ptr<ClipWorkspace> workspace,
                                         ShellRecorder& recorder, ClipSessionRegistry& sessions)
    : m_workspace(std::move(workspace))
    , m_recorder(recorder)
    , m_sessions(sessions) {
    // The callbacks are this bridge's fields, set later by the delegate; each call reads them
    // then.
    m_workspace->onError = [this](std::exception_ptr error) {
        if (onError)
            onError(clipErrorDescription(error));
    };
    m_workspace->onOutputFailure = [this](const QString& message) {
        if (onOutputFailure)
            onOutputFailure(message);
    };
    m_workspace->changed = [this] {
        if (changed)
            changed();
    };
}

ClipWorkspaceBridge::~ClipWorkspaceBridge() = default;

bool ClipWorkspaceBridge::hasUnresolvedSession() const {
    return m_sessions.unresolved() != nullptr;
}

std::vector<ShellClipWorkspace::OpenClip> ClipWorkspaceBridge::openClips() const {
    std::vector<OpenClip> clips;
    for (ClipController* controller : m_workspace->openClips()) {
        const ClipDocument& document = controller->session().document();
        clips.push_back({document.id, document.title, document.createdAt});
    }
    return clips;
}

ClipController* ClipWorkspaceBridge::controllerOf(QWidget* window) const {
    if (!window)
        return nullptr;
    for (ClipController* controller : m_workspace->openClips()) {
        if (controller->window() == window)
            return controller;
    }
    return nullptr;
}

bool ClipWorkspaceBridge::isClipWindow(QWidget* window) const {
    return controllerOf(window) != nullptr;
}

void ClipWorkspaceBridge::save(QWidget* window, bool choosingDestination) {
    if (ClipController* controller = controllerOf(window))
        controller->save(choosingDestination);
}

void ClipWorkspaceBridge::requestClose(QWidget* window) {
    if (ClipController* controller = controllerOf(window))
        controller->requestClose();
}

bool ClipWorkspaceBridge::show(const QUuid& id) {
    ClipController* controller = m_workspace->clip(id);
    if (!controller)
        return false;
    controller->show();
    return true;
}

void ClipWorkspaceBridge::recoverStaging() {
    m_workspace->recoverStaging();
}

Task<void> ClipWorkspaceBridge::prepareToTerminate() {
    return asWorkspaceError(m_workspace->prepareToTerminate());
}

Task<bool> ClipWorkspaceBridge::checkpointOpenClips() {
    return asWorkspaceError(m_workspace->checkpointOpenClips());
}

void ClipWorkspaceBridge::resume() {
    m_workspace->resume();
}

} // namespace vistrel
