#pragma once

#include "VistrelKit/Diagnostics/LogSink.h"

namespace vistrel {

// Writes "[subsystem:category] level: message" lines to standard error. Lines below the
// minimum level are dropped, as the system log keeps no debug lines unless asked to.
class StandardErrorLogSink final : public LogSink {
public:
    explicit StandardErrorLogSink(LogLevel minimumLevel = LogLevel::info);

    void write(LogLevel level, std::string_view subsystem, std::string_view category,
               std::string_view message) override;

private:
    LogLevel m_minimumLevel;
};

} // namespace vistrel
