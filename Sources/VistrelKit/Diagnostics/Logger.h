#pragma once

#include "VistrelKit/Diagnostics/LogSink.h"

#include <string>
#include <string_view>

namespace vistrel {

inline constexpr std::string_view logSubsystem = "com.brennick.vistrel";

// Writes the lines of one log category of the application's subsystem. The sink is not owned
// and must outlive the logger.
class Logger {
public:
    explicit Logger(std::string_view category, LogSink& sink = LogSink::shared());

    const std::string& category() const { return m_category; }

    void log(LogLevel level, std::string_view message) const;
    void debug(std::string_view message) const { log(LogLevel::debug, message); }
    void info(std::string_view message) const { log(LogLevel::info, message); }
    void notice(std::string_view message) const { log(LogLevel::notice, message); }
    void error(std::string_view message) const { log(LogLevel::error, message); }
    void fault(std::string_view message) const { log(LogLevel::fault, message); }

private:
    std::string m_category;
    LogSink* m_sink;
};

} // namespace vistrel
