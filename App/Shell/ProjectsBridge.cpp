#include "App/Shell/ProjectsBridge.h"

#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/ShotWorkspace.h"

#include <QUrl>

namespace vistrel {

ProjectsBridge::ProjectsBridge(std::weak_ptr<ShotWorkspaceBridge> workspace)
    : m_workspace(std::move(workspace)) {
}

bool ProjectsBridge::open(const QString& path, std::function<bool()> mayPresent,
                          std::function<void(Outcome)> completion) {
    const auto bridge = m_workspace.lock();
    if (!bridge)
        return false;
    ShotWorkspace& workspace = bridge->workspace();
    return workspace.projectFiles().open(
        QUrl::fromLocalFile(path), workspace, std::move(mayPresent),
        [completion = std::move(completion)](Result<QUuid, ProjectRequestFailure> result) {
            if (result)
                completion({*result, std::nullopt});
            else if (result.error().cancelled)
                completion({});
            else
                completion({std::nullopt, result.error().message});
        });
}

void ProjectsBridge::retire() {
    if (const auto bridge = m_workspace.lock())
        bridge->workspace().projectFiles().retire();
}

Task<QStringList> ProjectsBridge::prepareToTerminate() {
    const auto bridge = m_workspace.lock();
    if (!bridge)
        co_return QStringList();
    co_return co_await bridge->workspace().projectFiles().prepareToTerminate();
}

void ProjectsBridge::resume() {
    if (const auto bridge = m_workspace.lock())
        bridge->workspace().projectFiles().resume();
}

} // namespace vistrel
