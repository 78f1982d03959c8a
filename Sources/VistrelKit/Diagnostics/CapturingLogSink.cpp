#include "VistrelKit/Diagnostics/CapturingLogSink.h"

#include <algorithm>
#include <iterator>

namespace vistrel {

void CapturingLogSink::write(LogLevel level, std::string_view subsystem, std::string_view category,
                             std::string_view message) {
    LogEntry entry{level, std::string(subsystem), std::string(category), std::string(message)};
    const std::lock_guard guard(m_lock);
    m_entries.push_back(std::move(entry));
}

std::vector<LogEntry> CapturingLogSink::entries() const {
    const std::lock_guard guard(m_lock);
    return m_entries;
}

std::vector<LogEntry> CapturingLogSink::entries(LogLevel level) const {
    std::vector<LogEntry> matching;
    const std::lock_guard guard(m_lock);
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(matching),
                 [level](const LogEntry& entry) { return entry.level == level; });
    return matching;
}

} // namespace vistrel
