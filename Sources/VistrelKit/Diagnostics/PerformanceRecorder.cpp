#include "VistrelKit/Diagnostics/PerformanceRecorder.h"

#include "VistrelKit/Runtime/Clock.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace vistrel {

namespace {

// Long enough for any signpost name in use; a longer one is cut, never overrun.
constexpr std::size_t lineCapacity = 256;

template <class... Arguments>
std::string_view formatted(char (&line)[lineCapacity], const char* format, Arguments... arguments) {
    const int written = std::snprintf(line, lineCapacity, format, arguments...);
    return {line, written < 0 ? 0 : std::min<std::size_t>(std::size_t(written), lineCapacity - 1)};
}

} // namespace

PerformanceRecorder::PerformanceRecorder(LogSink& sink)
    : PerformanceRecorder(sink, uptimeNanoseconds) {
}

PerformanceRecorder::PerformanceRecorder(LogSink& sink, UptimeClock uptimeNanoseconds)
    : m_log("Performance", sink)
    , m_clock(std::move(uptimeNanoseconds)) {
}

PerformanceRecorder& PerformanceRecorder::shared() {
    static PerformanceRecorder recorder;
    return recorder;
}

void PerformanceRecorder::event(const char* name) const {
    char line[lineCapacity];
    m_log.debug(formatted(line, "event %s", name));
}

IntervalToken PerformanceRecorder::begin(const char* name) {
    const std::uint64_t identifier = m_nextIdentifier.fetch_add(1, std::memory_order_relaxed);
    char line[lineCapacity];
    m_log.debug(formatted(line, "begin %s id=%" PRIu64, name, identifier));
    return {identifier, m_clock()};
}

void PerformanceRecorder::end(const char* name, IntervalToken token) const {
    char line[lineCapacity];
    m_log.debug(formatted(line, "end %s id=%" PRIu64, name, token.identifier));
    const std::uint64_t elapsed = m_clock() - token.startNanoseconds;
    const double milliseconds = double(elapsed) / 1'000'000.0;
    // to_chars, unlike printf, ignores the C locale's decimal comma.
    char number[32];
    const auto end =
        std::to_chars(number, number + sizeof number, milliseconds, std::chars_format::fixed, 3)
            .ptr;
    m_log.info(formatted(line, "%s %.*s ms", name, int(end - number), number));
}

} // namespace vistrel
