#pragma once

#include "App/Shell/ShellLibrary.h"

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QUuid>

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
    Task<QStringList> prepareToTerminate() override;

private:
    using Handoff = std::function<void(std::vector<RenderSnapshot>)> ShellLibrary::*;

    // Loads the shots under holds and hands them on; a failure shows in the note line.
    static Task<void> loaded(LibraryBridge* self, std::vector<QUuid> ids, Handoff handoff);

    std::shared_ptr<ApplicationRecentWorkspace> m_workspace;
    std::unique_ptr<RecentController> m_controller;
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
