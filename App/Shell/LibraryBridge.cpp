#include "App/Shell/LibraryBridge.h"

#include "App/Library/ApplicationRecentWorkspace.h"
#include "App/Library/RecentController.h"
#include "App/Library/RecentFailure.h"
#include "App/Shell/ClipWorkspaceBridge.h"
#include "App/Shell/ShotWorkspaceBridge.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/ShotWorkspace.h"

#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Library/DocumentStore.h"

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
    m_controller->onCreateGuide = [this](std::vector<QUuid> ids) {
        m_tasks.spawn(loaded(this, std::move(ids), &ShellLibrary::onCreateGuide));
    };
    m_controller->onCombineImages = [this](std::vector<QUuid> ids) {
        m_tasks.spawn(loaded(this, std::move(ids), &ShellLibrary::onCombineImages));
    };
    m_controller->onOpenGuides = [this] {
        if (onOpenGuides)
            onOpenGuides();
    };
}

LibraryBridge::~LibraryBridge() = default;

// The bridge's scope ends these tasks before the bridge goes.
Task<void> LibraryBridge::loaded(LibraryBridge* self, std::vector<QUuid> ids, Handoff handoff) {
    std::vector<std::shared_ptr<DocumentReference>> holds;
    for (const QUuid& id : ids)
        holds.push_back(self->m_workspace->hold(id));
    std::vector<RenderSnapshot> snapshots;
    std::optional<QString> failure;
    for (const auto& hold : holds) {
        co_await hold->waitUntilRegistered();
        checkCancellation();
        auto snapshot =
            co_await self->m_workspace->documentStore()->loadSnapshot(hold->documentID());
        checkCancellation();
        if (!snapshot) {
            failure = errorDescription(snapshot.error());
            break;
        }
        snapshots.push_back(std::move(*snapshot));
    }
    co_await resumeOnMainThread();
    checkCancellation();
    const QUuid presentation = self->m_controller->presentationGeneration();
    if (failure)
        self->m_controller->showWorkFailure(std::make_exception_ptr(RecentFailure(*failure)),
                                            presentation);
    else if (const auto& receiver = self->*handoff)
        receiver(std::move(snapshots));
    for (const auto& hold : holds)
        co_await hold->finish();
}

void LibraryBridge::show() {
    m_controller->show();
}

void LibraryBridge::libraryChanged() {
    emit m_workspace->libraryDidChange();
}

void LibraryBridge::retire() {
    m_controller->stopAcceptingChanges();
}

void LibraryBridge::resume() {
    m_controller->resumeAcceptingChanges();
}

Task<QStringList> LibraryBridge::prepareToTerminate() {
    return m_controller->prepareToTerminate();
}

} // namespace vistrel
