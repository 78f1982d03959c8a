#pragma once

#include "App/Shell/ShellShotWorkspace.h"

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <memory>

namespace vistrel {

class ShotController;
class ShotWorkspace;

// The shell's shot workspace over the real one: geometry arrives in Qt's screen space and
// goes on in the shots' space (y up), store and output failures come back as WorkspaceError.
class ShotWorkspaceBridge final : public ShellShotWorkspace {
public:
    ShotWorkspaceBridge(std::unique_ptr<ShotWorkspace> workspace, QString storeRoot,
                        std::shared_ptr<ClipStore> clipStore = {});
    ~ShotWorkspaceBridge() override;

    ShotWorkspace& workspace() const { return *m_workspace; }

    QString storeRoot() const override { return m_storeRoot; }
    std::shared_ptr<ClipStore> clipStore() const override { return m_clipStore; }
    TaskHandle<bool> present(std::unique_ptr<DocumentSession> session,
                             const Presentation& presentation) override;
    Task<void> presentDurable(std::unique_ptr<DocumentSession> session, QPointF center) override;
    std::vector<OpenShot> orderedShots() const override;
    bool isOpen(const QUuid& id) const override;
    std::optional<QUuid> activeID() const override;
    void clearActive() override;
    void activate(const QUuid& id) override;
    // X11 offers no way back to another program's window: the window manager decides.
    void rememberPriorApp() override {}
    void returnToPriorApp() override;
    void copyActiveImage() override;
    void enqueueAutomaticStorage() override;
    void purgeDragFiles() override;
    std::shared_ptr<DocumentReference> hold(const QUuid& documentID) override;
    Task<void> store(RenderSnapshot snapshot) override;
    Task<void> presentCompletedComposition(RenderSnapshot snapshot) override;
    TaskHandle<CopyOutcome> copy(SnapshotProducer snapshot,
                                 std::shared_ptr<DocumentReference> protection) override;
    bool prepareShotsToTerminate() override;
    void retireReopens() override;
    void resumeReopens() override;
    Task<void> waitForPendingReopens() override;
    Task<bool> checkpointAllOpenShots() override;
    int pendingOutputCount() const override;
    Task<void> prepareFileDragsToTerminate() override;
    void resumeFileDrags() override;
    Result<RenderSnapshot, SettleRefusal> settledSnapshot(const QUuid& id) override;
    bool hasCommandShot(QWidget* keyWindow, ShotCommand command) const override;
    bool runShotCommand(QWidget* keyWindow, ShotCommand command) override;
    void cycleShot(bool backwards) override;
    bool referencesAreHidden() const override;
    void hideReferences() override;
    void restoreReferences() override;
    void recoverPinInteraction() override;
    bool canAcceptAutomation(const QUuid& id) const override;
    bool isClosing(const QUuid& id) const override;
    std::optional<RenderSnapshot> composedSnapshot(const QUuid& id) override;
    std::optional<ShotDocument> openDocument(const QUuid& id) const override;
    Task<RenderSnapshot> storedSnapshot(QUuid id) override;
    Task<ShotDocument> storedDocument(QUuid id) override;
    Task<void> waitForCheckpoints() override;
    std::optional<TaskHandle<CopyOutcome>> copyDocument(const QUuid& id) override;
    void exportImage(const QUuid& id) override;

private:
    void forwardReports();
    ShotController* commandShot(QWidget* keyWindow, ShotCommand command) const;

    std::unique_ptr<ShotWorkspace> m_workspace;
    const QString m_storeRoot;
    const std::shared_ptr<ClipStore> m_clipStore;
    // Last, so that its tasks end before the workspace goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
