#pragma once

#include "Platform/HotKeys/RecordingStopRegistry.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vistrel {

// Super+Ctrl+Escape stops a running recording from anywhere. Registered while a recording
// starts or runs; each registration has a new id, so a press of an earlier one never counts,
// and routing stops before the back end is asked to let go. Main thread only.
class RecordingStopShortcut {
public:
    static constexpr std::uint32_t keyCode = 53;           // Escape
    static constexpr std::uint32_t modifiers = 0x1100;     // control and command
    static constexpr std::uint32_t signature = 0x56484C54; // 'VHLT'

    RecordingStopShortcut(std::unique_ptr<RecordingStopRegistry> registry,
                          std::function<void()> action);
    ~RecordingStopShortcut();

    // True when registered afterwards.
    bool start();
    // True when nothing is left to clean up.
    bool stop();

    bool registered() const { return m_registered; }
    std::uint64_t receivedCount() const { return m_receivedCount; }
    std::optional<std::int32_t> lastError() const { return m_lastError; }
    bool cleanupPending() const { return m_cleanupPending; }

    // The shortcut's own checks over a fake back end, by name; registers nothing.
    static std::map<QString, bool> runFunctionalChecks();

private:
    void pressed(std::uint32_t pressSignature, std::uint32_t id);

    std::unique_ptr<RecordingStopRegistry> m_registry;
    std::function<void()> m_action;
    std::uint32_t m_nextID = 1;
    std::optional<std::uint32_t> m_activeID;
    bool m_registered = false;
    std::uint64_t m_receivedCount = 0;
    std::optional<std::int32_t> m_lastError;
    bool m_cleanupPending = false;
    // Presses hold the shortcut weakly through this.
    std::shared_ptr<RecordingStopShortcut*> m_self;
};

} // namespace vistrel
