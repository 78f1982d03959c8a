#pragma once

#include "App/Shell/ShellShotWorkspace.h"

namespace vistrel {

// Stands in until the shot workspace exists: opens no window and stores nothing.
class NullShotWorkspace final : public ShellShotWorkspace {
public:
    explicit NullShotWorkspace(QString storeRoot);

    QString storeRoot() const override { return m_storeRoot; }
    TaskHandle<bool> present(std::unique_ptr<DocumentSession> session,
                             const Presentation& presentation) override;
    std::vector<OpenShot> orderedShots() const override { return {}; }
    bool isOpen(const QUuid&) const override { return false; }
    std::optional<QUuid> activeID() const override { return std::nullopt; }
    void clearActive() override {}
    void activate(const QUuid&) override {}
    void rememberPriorApp() override {}
    void returnToPriorApp() override {}
    void copyActiveImage() override {}
    void enqueueAutomaticStorage() override {}
    std::shared_ptr<DocumentReference> hold(const QUuid& documentID) override;
    Task<void> store(RenderSnapshot snapshot) override;
    TaskHandle<CopyOutcome> copy(SnapshotProducer snapshot,
                                 std::shared_ptr<DocumentReference> protection) override;
    bool prepareShotsToTerminate() override { return true; }
    void retireReopens() override {}
    void resumeReopens() override {}
    Task<void> waitForPendingReopens() override;
    Task<bool> checkpointAllOpenShots() override;
    int pendingOutputCount() const override { return 0; }

private:
    QString m_storeRoot;
    DocumentReferences m_references;
};

} // namespace vistrel
