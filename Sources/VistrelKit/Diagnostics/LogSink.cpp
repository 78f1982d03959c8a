#include "VistrelKit/Diagnostics/LogSink.h"

#include "VistrelKit/Diagnostics/JournalLogSink.h"
#include "VistrelKit/Diagnostics/StandardErrorLogSink.h"

#include <memory>

namespace vistrel {

std::string_view name(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return "debug";
    case LogLevel::info:
        return "info";
    case LogLevel::notice:
        return "notice";
    case LogLevel::error:
        return "error";
    case LogLevel::fault:
        return "fault";
    }
    return "notice";
}

LogSink& LogSink::shared() {
    static const std::unique_ptr<LogSink> sink =
        JournalLogSink::isAvailable() ? std::unique_ptr<LogSink>(std::make_unique<JournalLogSink>())
                                      : std::make_unique<StandardErrorLogSink>();
    return *sink;
}

} // namespace vistrel
