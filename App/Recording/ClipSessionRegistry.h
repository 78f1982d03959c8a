#pragma once

#include <memory>

namespace vistrel {

class ClipRecordingSession;

// The one earlier recording session that has not resolved, kept alive here; while it is set no
// new recording is armed or started. Main thread.
class ClipSessionRegistry {
public:
    // The registry of the process; tests make their own.
    static ClipSessionRegistry& shared();

    const std::shared_ptr<ClipRecordingSession>& unresolved() const { return m_unresolved; }

    // Only when none is registered yet.
    void registerUnresolved(std::shared_ptr<ClipRecordingSession> session);
    // Only when `session` is the one registered.
    void clearUnresolved(const ClipRecordingSession* session);

private:
    std::shared_ptr<ClipRecordingSession> m_unresolved;
};

} // namespace vistrel
