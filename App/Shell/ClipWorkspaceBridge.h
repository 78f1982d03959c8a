#pragma once

#include "App/Shell/ShellClipWorkspace.h"

#include <memory>

namespace vistrel {

class ClipController;
class ClipSessionRegistry;
class ClipWorkspace;

// The shell's clip workspace over the real one: the workspace's errors come back as texts
// and, at quit, as WorkspaceError.
class ClipWorkspaceBridge final : public ShellClipWorkspace {
public:
    // `recorder` is the workspace's own recorder as the shell sees it.
    ClipWorkspaceBridge(std::unique_ptr<ClipWorkspace> workspace, ShellRecorder& recorder,
                        ClipSessionRegistry& sessions);
    ~ClipWorkspaceBridge() override;

    ClipWorkspace& workspace() const { return *m_workspace; }

    ShellRecorder& recorder() override { return m_recorder; }
    bool hasUnresolvedSession() const override;
    std::vector<OpenClip> openClips() const override;
    bool isClipWindow(QWidget* window) const override;
    void save(QWidget* window, bool choosingDestination) override;
    void requestClose(QWidget* window) override;
    bool show(const QUuid& id) override;
    void recoverStaging() override;
    Task<void> prepareToTerminate() override;
    Task<bool> checkpointOpenClips() override;
    void resume() override;

private:
    ClipController* controllerOf(QWidget* window) const;

    std::unique_ptr<ClipWorkspace> m_workspace;
    ShellRecorder& m_recorder;
    ClipSessionRegistry& m_sessions;
};

} // namespace vistrel
