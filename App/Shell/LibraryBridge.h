#pragma once

#include "App/Shell/ShellLibrary.h"

#include <memory>

namespace vistrel {

class ApplicationRecentWorkspace;
class RecentController;
class ShellClipWorkspace;
class ShellShotWorkspace;

// The shell's library window over the real shot and clip workspaces.
class LibraryBridge final : public ShellLibrary {
public:
    // None when the workspaces are not the application's own.
    static std::unique_ptr<ShellLibrary> make(ShellShotWorkspace& shots, ShellClipWorkspace* clips);

    LibraryBridge(std::shared_ptr<ApplicationRecentWorkspace> workspace);
    ~LibraryBridge() override;

    RecentController& controller() const { return *m_controller; }

    void show() override;
    void libraryChanged() override;
    void retire() override;
    void resume() override;

private:
    std::shared_ptr<ApplicationRecentWorkspace> m_workspace;
    std::unique_ptr<RecentController> m_controller;
};

} // namespace vistrel
