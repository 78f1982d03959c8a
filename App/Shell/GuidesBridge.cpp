#include "App/Shell/GuidesBridge.h"

#include "App/Editor/Window/EditorController.h"
#include "App/Guides/GuideLibraryController.h"
#include "App/Shell/GuideEditorBridge.h"
#include "App/Shell/GuideSessionBridge.h"
#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/ShotWorkspace.h"

#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QApplication>

namespace vistrel {

namespace {

// The shot editor over a guide step, with the editor services of the shot windows.
std::unique_ptr<EditorController> stepEditor(ShotWorkspace& workspace, EditorOwner& owner) {
    EditorController::Services services;
    services.canvas.objectPasteboard = &workspace.clipboard().pasteboard();
    services.canvas.beep = [] { QApplication::beep(); };
    services.defaults = &workspace.defaults();
    return std::make_unique<EditorController>(owner, std::move(services));
}

Task<Result<GuideSnapshot, GuidePackageError>> readOnDisk(QString path) {
    co_await resumeOn(ThreadPool::blockingIO());
    auto read = GuidePackage::read(QUrl::fromLocalFile(path));
    co_await resumeOnMainThread();
    co_return read;
}

} // namespace

GuidesBridge::GuidesBridge(QString guidesRoot, std::weak_ptr<ShotWorkspaceBridge> workspace,
                           GuideControllerServices services)
    : m_files(std::make_shared<GuideFileOperations>(std::move(guidesRoot)))
    , m_workspace(std::move(workspace))
    , m_services(std::move(services)) {
}

GuidesBridge::~GuidesBridge() = default;

QString GuidesBridge::root() const {
    return m_files->root();
}

std::unique_ptr<GuideSession> GuidesBridge::makeGuide(const QString& title) {
    return std::make_unique<GuideSessionBridge>(std::make_unique<GuideEditingSession>(title));
}

Task<std::unique_ptr<GuideSession>> GuidesBridge::read(QString path) {
    const auto read = co_await readOnDisk(std::move(path));
    if (!read)
        throw shellGuideError(read.error());
    co_return std::make_unique<GuideSessionBridge>(std::make_unique<GuideEditingSession>(*read));
}

std::unique_ptr<GuideEditor> GuidesBridge::makeEditor(std::unique_ptr<GuideSession> session) {
    auto* guide = dynamic_cast<GuideSessionBridge*>(session.get());
    if (!guide)
        return nullptr;
    const auto shots = m_workspace.lock();
    QPointer<ShotWorkspace> workspace = shots ? &shots->workspace() : nullptr;
    GuideControllerServices services = m_services;
    if (!services.makeStepEditor)
        services.makeStepEditor = [workspace](EditorOwner& owner) {
            return workspace ? stepEditor(*workspace, owner) : nullptr;
        };
    return std::make_unique<GuideEditorBridge>(std::make_unique<GuideController>(
        guide->takeSession(), m_files, workspace, std::move(services)));
}

bool GuidesBridge::submitDraft(const GuideSession& session) {
    const auto* guide = dynamic_cast<const GuideSessionBridge*>(&session);
    if (!guide)
        return false;
    try {
        // A failed draft's message is kept by the queue and shown at quit.
        return m_files->draft(guide->snapshot(), {});
    } catch (const GuideError&) {
        return false;
    }
}

void GuidesBridge::showLibrary(std::function<void(QString)> onOpen) {
    if (!m_library)
        m_library = std::make_unique<GuideLibraryController>(m_files->root());
    m_library->onOpen = std::move(onOpen);
    m_library->show();
}

Task<QStringList> GuidesBridge::prepareToTerminate() {
    co_return co_await m_files->prepareToTerminate();
}

} // namespace vistrel
