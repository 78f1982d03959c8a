#pragma once

#include "VistrelKit/Diagnostics/LogSink.h"

#include <mutex>
#include <string>
#include <vector>

namespace vistrel {

struct LogEntry {
    LogLevel level;
    std::string subsystem;
    std::string category;
    std::string message;

    bool operator==(const LogEntry&) const = default;
};

// Keeps every line in memory, for tests.
class CapturingLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view subsystem, std::string_view category,
               std::string_view message) override;

    std::vector<LogEntry> entries() const;
    std::vector<LogEntry> entries(LogLevel level) const;

private:
    mutable std::mutex m_lock;
    std::vector<LogEntry> m_entries;
};

} // namespace vistrel
