#pragma once

#include "App/Clips/ClipWorkspaceRecorder.h"

#include <memory>

namespace vistrel {

class ClipRecorder;
class ClipSessionRegistry;

// The clip workspace's recorder over the real one: the outcome callbacks, the quit, and the
// staging files of the current and of an unsettled earlier recording.
class ClipRecorderBridge final : public ClipWorkspaceRecorder {
public:
    ClipRecorderBridge(std::unique_ptr<ClipRecorder> recorder, ClipSessionRegistry& sessions);
    ~ClipRecorderBridge() override;

    ClipRecorder& recorder() const { return *m_recorder; }

    void setCallbacks(Callbacks callbacks) override;
    Task<void> prepareToTerminate() override;
    std::exception_ptr terminationIssue() const override;
    std::vector<QString> stagingFilesInUse() const override;

private:
    std::unique_ptr<ClipRecorder> m_recorder;
    ClipSessionRegistry& m_sessions;
};

} // namespace vistrel
