#include "App/Library/ApplicationRecentWorkspace.h"

#include "App/Clips/ClipWorkspace.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"

namespace vistrel {

ApplicationRecentWorkspace::ApplicationRecentWorkspace(ShotWorkspace& shots,
                                                       std::shared_ptr<DocumentStore> library,
                                                       ClipWorkspace* clips)
    : m_shots(&shots)
    , m_library(std::move(library))
    , m_clips(clips) {
    connect(&shots, &ShotWorkspace::libraryDidChange, this, &RecentWorkspace::libraryDidChange);
    connect(&shots, &ShotWorkspace::storageDidChange, this, &RecentWorkspace::storageDidChange);
}

Task<void> ApplicationRecentWorkspace::waitForCheckpoints() {
    if (m_shots)
        co_await m_shots->waitForCheckpoints();
}

std::shared_ptr<ClipStore> ApplicationRecentWorkspace::clipStore() const {
    return m_clips ? m_clips->store() : nullptr;
}

Task<void> ApplicationRecentWorkspace::waitForClipCheckpoints() {
    if (m_clips)
        co_await m_clips->waitForCheckpoints();
}

bool ApplicationRecentWorkspace::isStorageRunning() const {
    return m_shots && m_shots->isStorageRunning();
}

QString ApplicationRecentWorkspace::storageFailure() const {
    return m_shots ? m_shots->storageFailure() : QString();
}

void ApplicationRecentWorkspace::retryStorage() {
    if (m_shots)
        m_shots->enqueueStorage(ShotWorkspace::StorageOperation::automatic);
}

QScreen* ApplicationRecentWorkspace::activeShotScreen() const {
    const ShotController* active = m_shots ? m_shots->active() : nullptr;
    return active && active->panel() && active->panel()->isVisible() ? active->panel()->screen()
                                                                     : nullptr;
}

} // namespace vistrel
