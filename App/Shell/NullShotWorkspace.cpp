#include "App/Shell/NullShotWorkspace.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/MainExecutor.h"

namespace vistrel {

namespace {

DocumentReferenceStore nothingStored() {
    return {[](QUuid, QUuid) -> Task<void> { co_return; },
            [](QUuid) -> Task<bool> { co_return true; }};
}

Task<bool> refused() {
    co_return false;
}
Task<ShellShotWorkspace::CopyOutcome> notCopied() {
    co_return ShellShotWorkspace::CopyOutcome{ShellShotWorkspace::CopyResult::failed, {}};
}

} // namespace

NullShotWorkspace::NullShotWorkspace(QString storeRoot)
    : m_storeRoot(std::move(storeRoot))
    , m_references(nothingStored()) {
}

TaskHandle<bool> NullShotWorkspace::present(std::unique_ptr<DocumentSession>, const Presentation&) {
    return spawnDetached(MainExecutor::shared(), refused());
}

std::shared_ptr<DocumentReference> NullShotWorkspace::hold(const QUuid& documentID) {
    return m_references.hold(documentID);
}

Task<void> NullShotWorkspace::store(RenderSnapshot) {
    throw WorkspaceError(L10n::checkpointFailed());
    co_return;
}

TaskHandle<ShellShotWorkspace::CopyOutcome>
NullShotWorkspace::copy(SnapshotProducer, std::shared_ptr<DocumentReference>) {
    return spawnDetached(MainExecutor::shared(), notCopied());
}

Task<void> NullShotWorkspace::waitForPendingReopens() {
    co_return;
}
Task<bool> NullShotWorkspace::checkpointAllOpenShots() {
    co_return true;
}

} // namespace vistrel
