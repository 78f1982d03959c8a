#include "VistrelKit/Diagnostics/Logger.h"

namespace vistrel {

Logger::Logger(std::string_view category, LogSink& sink)
    : m_category(category)
    , m_sink(&sink) {
}

void Logger::log(LogLevel level, std::string_view message) const {
    m_sink->write(level, logSubsystem, m_category, message);
}

} // namespace vistrel
