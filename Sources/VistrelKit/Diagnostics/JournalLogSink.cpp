#include "VistrelKit/Diagnostics/JournalLogSink.h"

#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cerrno>

namespace vistrel {

namespace {

int priority(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return LOG_DEBUG;
    case LogLevel::info:
        return LOG_INFO;
    case LogLevel::notice:
        return LOG_NOTICE;
    case LogLevel::error:
        return LOG_ERR;
    case LogLevel::fault:
        return LOG_CRIT;
    }
    return LOG_NOTICE;
}

int length(std::string_view text) {
    return static_cast<int>(text.size());
}

} // namespace

bool JournalLogSink::isAvailable() {
    return access("/run/systemd/journal/socket", W_OK) == 0;
}

void JournalLogSink::write(LogLevel level, std::string_view subsystem, std::string_view category,
                           std::string_view message) {
    sd_journal_send("MESSAGE=%.*s", length(message), message.data(), "PRIORITY=%d", priority(level),
                    "SYSLOG_IDENTIFIER=%s", program_invocation_short_name, "SUBSYSTEM=%.*s",
                    length(subsystem), subsystem.data(), "CATEGORY=%.*s", length(category),
                    category.data(), nullptr);
}

} // namespace vistrel
