#pragma once

#include "App/Library/RecentWorkspace.h"

#include <QPointer>

namespace vistrel {

class ClipWorkspace;
class ShotWorkspace;

// The library window's view of the running application: the shot workspace, its library, and
// the clip workspace beside it while there is one.
class ApplicationRecentWorkspace final : public RecentWorkspace {
    Q_OBJECT

public:
    ApplicationRecentWorkspace(ShotWorkspace& shots, std::shared_ptr<DocumentStore> library,
                               ClipWorkspace* clips);

    std::shared_ptr<DocumentStore> documentStore() const override { return m_library; }
    Task<void> waitForCheckpoints() override;
    std::shared_ptr<ClipStore> clipStore() const override;
    Task<void> waitForClipCheckpoints() override;
    bool isStorageRunning() const override;
    StorageState storageState() const override;
    void retryStorage() override;
    void moveTrashToSystemTrash() override;
    QScreen* activeShotScreen() const override;

    std::shared_ptr<DocumentReference> hold(const QUuid& id) override;
    bool isShotOpen(const QUuid& id) const override;
    bool isClipOpen(const QUuid& id) const override;
    DocumentSession* openShotSession(const QUuid& id) const override;
    ClipSession* openClipSession(const QUuid& id) const override;
    Task<void> closeShot(QUuid id) override;
    Task<void> closeClip(QUuid id) override;
    Task<void> waitForShotCheckpoint(QUuid id) override;
    std::optional<TaskHandle<ClipboardCopyResult>> copyShot(const QUuid& id,
                                                            CopyCompletion completion) override;
    void reportOutputFailure(const QString& message) override;
    void reopenShot(const QUuid& id, Completion completion) override;
    void reopenClip(const QUuid& id, Completion completion) override;
    bool runShotCommand(const QUuid& id, ShotCommand command) override;
    bool saveOpenClip(const QUuid& id) override;
    Task<Result<void, ClipMediaError>> exportClipMovie(ClipSnapshot snapshot,
                                                       QString path) override;

private:
    QPointer<ShotWorkspace> m_shots;
    std::shared_ptr<DocumentStore> m_library;
    QPointer<ClipWorkspace> m_clips;
};

} // namespace vistrel
