#pragma once

#include "VistrelKit/Diagnostics/LogSink.h"

namespace vistrel {

// Writes each line to the systemd journal with the program's SYSLOG_IDENTIFIER, the syslog
// PRIORITY of its level, and SUBSYSTEM and CATEGORY fields to filter on
// ("journalctl CATEGORY=Performance").
class JournalLogSink final : public LogSink {
public:
    // Whether the journal's socket is there to write to.
    static bool isAvailable();

    void write(LogLevel level, std::string_view subsystem, std::string_view category,
               std::string_view message) override;
};

} // namespace vistrel
