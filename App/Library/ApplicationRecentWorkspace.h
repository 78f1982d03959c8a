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
    QString storageFailure() const override;
    void retryStorage() override;
    QScreen* activeShotScreen() const override;

private:
    QPointer<ShotWorkspace> m_shots;
    std::shared_ptr<DocumentStore> m_library;
    QPointer<ClipWorkspace> m_clips;
};

} // namespace vistrel
