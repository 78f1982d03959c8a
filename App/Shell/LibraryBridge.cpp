#include "App/Shell/LibraryBridge.h"

#include "App/Library/ApplicationRecentWorkspace.h"
#include "App/Library/RecentController.h"
#include "App/Shell/ClipWorkspaceBridge.h"
#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/ShotWorkspace.h"

namespace vistrel {

std::unique_ptr<ShellLibrary> LibraryBridge::make(ShellShotWorkspace& shots,
                                                  ShellClipWorkspace* clips) {
    auto* shotBridge = dynamic_cast<ShotWorkspaceBridge*>(&shots);
    if (!shotBridge)
        return nullptr;
    ShotWorkspace& workspace = shotBridge->workspace();
    const auto* store = dynamic_cast<const LibraryShotStore*>(workspace.storeService().get());
    if (!store)
        return nullptr;
    auto* clipBridge = dynamic_cast<ClipWorkspaceBridge*>(clips);
    return std::make_unique<LibraryBridge>(std::make_shared<ApplicationRecentWorkspace>(
        workspace, store->library(), clipBridge ? &clipBridge->workspace() : nullptr));
}

LibraryBridge::LibraryBridge(std::shared_ptr<ApplicationRecentWorkspace> workspace)
    : m_workspace(workspace)
    , m_controller(std::make_unique<RecentController>(std::move(workspace))) {
}

LibraryBridge::~LibraryBridge() = default;

void LibraryBridge::show() {
    m_controller->show();
}

void LibraryBridge::libraryChanged() {
    emit m_workspace->libraryDidChange();
}

void LibraryBridge::retire() {
    m_controller->retirePresentation();
    m_controller->updateActions();
}

void LibraryBridge::resume() {
    m_controller->updateActions();
    m_controller->reload();
}

} // namespace vistrel
