#include "VistrelKit/Diagnostics/StandardErrorLogSink.h"

#include <cstdio>
#include <string>

namespace vistrel {

StandardErrorLogSink::StandardErrorLogSink(LogLevel minimumLevel)
    : m_minimumLevel(minimumLevel) {
}

void StandardErrorLogSink::write(LogLevel level, std::string_view subsystem,
                                 std::string_view category, std::string_view message) {
    if (level < m_minimumLevel)
        return;
    std::string line;
    line.reserve(subsystem.size() + category.size() + message.size() + 16);
    line.append("[").append(subsystem).append(":").append(category).append("] ");
    line.append(name(level)).append(": ").append(message).append("\n");
    // One write per line, so lines of several threads never interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace vistrel
