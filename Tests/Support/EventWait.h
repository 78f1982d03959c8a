#pragma once

#include "VistrelKit/Runtime/EventLoop.h"

#include <QElapsedTimer>

#include <functional>

namespace vistrel::testing {

// Runs events until `done` holds or `limitMs` has passed. The limit bounds a loaded machine's
// wait; it is no timing assumption, except where a test waits for something that must not come.
inline bool waitFor(const std::function<bool()>& done, int limitMs = 20'000) {
    QElapsedTimer timer;
    timer.start();
    runUntil([&] { return done() || timer.elapsed() > limitMs; });
    return done();
}

} // namespace vistrel::testing
