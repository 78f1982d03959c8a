#include "App/Clips/ClipRecorderBridge.h"

#include "App/Recording/ClipRecorder.h"
#include "App/Recording/ClipRecordingSession.h"
#include "App/Recording/ClipSessionRegistry.h"

namespace vistrel {

ClipRecorderBridge::ClipRecorderBridge(std::unique_ptr<ClipRecorder> recorder,
                                       ClipSessionRegistry& sessions)
    : m_recorder(std::move(recorder))
    , m_sessions(sessions) {
}

ClipRecorderBridge::~ClipRecorderBridge() = default;

void ClipRecorderBridge::setCallbacks(Callbacks callbacks) {
    m_recorder->onStart = std::move(callbacks.onStart);
    m_recorder->onCancel = std::move(callbacks.onCancel);
    m_recorder->onError = std::move(callbacks.onError);
    m_recorder->onRecording = std::move(callbacks.onRecording);
}

Task<void> ClipRecorderBridge::prepareToTerminate() {
    return m_recorder->prepareToTerminate();
}

std::exception_ptr ClipRecorderBridge::terminationIssue() const {
    return m_recorder->terminationIssue();
}

std::vector<QString> ClipRecorderBridge::stagingFilesInUse() const {
    std::vector<QString> files;
    if (const ClipRecordingSession* current = m_recorder->session())
        files.push_back(current->backend().sourcePath());
    if (const auto& unresolved = m_sessions.unresolved())
        files.push_back(unresolved->backend().sourcePath());
    return files;
}

} // namespace vistrel
