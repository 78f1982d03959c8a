#pragma once

#include "App/Shell/ShellProjects.h"

#include <memory>

namespace vistrel {

class ShotWorkspaceBridge;

// The shell's project packages over the shot workspace's project file work.
class ProjectsBridge final : public ShellProjects {
public:
    explicit ProjectsBridge(std::weak_ptr<ShotWorkspaceBridge> workspace);

    bool open(const QString& path, std::function<bool()> mayPresent,
              std::function<void(Outcome)> completion) override;
    void retire() override;
    Task<QStringList> prepareToTerminate() override;
    void resume() override;

private:
    std::weak_ptr<ShotWorkspaceBridge> m_workspace;
};

} // namespace vistrel
