#pragma once

#include "VistrelKit/Diagnostics/PerformanceRecorder.h"

namespace vistrel {

// Timing signposts for the moments and durations that matter for responsiveness, callable
// from any thread. Names are string literals; an interval passes the same literal to begin
// and end:
//     const auto token = Performance::begin("Render");
//     ...
//     Performance::end("Render", token);
struct Performance {
    using Token = IntervalToken;

    static void event(const char* name) { PerformanceRecorder::shared().event(name); }
    static Token begin(const char* name) { return PerformanceRecorder::shared().begin(name); }
    static void end(const char* name, Token token) {
        PerformanceRecorder::shared().end(name, token);
    }
};

} // namespace vistrel
