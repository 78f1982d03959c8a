#pragma once

#include "VistrelKit/Diagnostics/Logger.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace vistrel {

// One open interval: its signpost identifier and its start on the uptime clock. The caller
// keeps it until it ends the interval, once.
struct IntervalToken {
    std::uint64_t identifier = 0;
    std::uint64_t startNanoseconds = 0;

    bool operator==(const IntervalToken&) const = default;
};

// Writes timing signposts to the "Performance" category: begin, end and event signposts as
// debug lines, and one info line "<name> <milliseconds with 3 decimals> ms" per ended
// interval. Names are literals, so a signpost builds no string of its own.
class PerformanceRecorder {
public:
    // Nanoseconds of uptime on a clock that never runs backwards.
    using UptimeClock = std::function<std::uint64_t()>;

    // Times intervals on the system's uptime clock.
    explicit PerformanceRecorder(LogSink& sink = LogSink::shared());
    PerformanceRecorder(LogSink& sink, UptimeClock uptimeNanoseconds);

    // The recorder behind `Performance`, made once on first use from any thread.
    static PerformanceRecorder& shared();

    void event(const char* name) const;
    IntervalToken begin(const char* name);
    void end(const char* name, IntervalToken token) const;

private:
    Logger m_log;
    UptimeClock m_clock;
    std::atomic<std::uint64_t> m_nextIdentifier{1};
};

} // namespace vistrel
