#pragma once

#include <string_view>

namespace vistrel {

// The levels of the system log, most verbose first.
enum class LogLevel { debug, info, notice, error, fault };

std::string_view name(LogLevel level);

// Where log lines go. Any thread may write at any time.
class LogSink {
public:
    virtual ~LogSink() = default;

    virtual void write(LogLevel level, std::string_view subsystem, std::string_view category,
                       std::string_view message) = 0;

    // The process's sink: the systemd journal when it runs, standard error otherwise.
    static LogSink& shared();
};

} // namespace vistrel
