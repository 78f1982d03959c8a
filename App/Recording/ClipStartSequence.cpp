#include "App/Recording/ClipStartSequence.h"

#include "App/Recording/ClipLifecycleErrors.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// A wait may overrun its slice by this much; more means the computer slept in between.
constexpr double allowedOverrun = 1;

[[noreturn]] void clockFailed() {
    throw ClipFailureError(ClipFailure::interrupted);
}

} // namespace

void ClipStartSequence::cancel() {
    if (m_state != State::finished)
        m_state = State::cancelled;
}

void ClipStartSequence::checkContinue(const Steps& steps) {
    if (m_state == State::cancelled || isCancelled() || !steps.mayContinue()) {
        m_state = State::cancelled;
        throw CancellationError();
    }
}

Task<void> ClipStartSequence::run(CapturePalette::Delay delay, const Steps& steps) {
    if (m_state != State::ready)
        throw CancellationError();
    try {
        checkContinue(steps);
        m_state = State::authorizing;
        co_await steps.authorize();
        checkContinue(steps);
        if (delay != CapturePalette::Delay::none) {
            m_state = State::countingDown;
            co_await countDown(delay == CapturePalette::Delay::tenSeconds ? 10 : 5, steps);
        }
        checkContinue(steps);
        m_state = State::preparing;
        co_await steps.prepare();
        checkContinue(steps);
        m_state = State::starting;
        co_await steps.start();
        m_state = State::finished;
    } catch (...) {
        m_state = State::cancelled;
        throw;
    }
}

Task<void> ClipStartSequence::countDown(double total, const Steps& steps) {
    const double start = steps.now();
    if (!std::isfinite(start))
        clockFailed();
    const auto reading = [&] {
        const double now = steps.now();
        if (!std::isfinite(now) || now < start)
            clockFailed();
        return now;
    };
    checkContinue(steps);
    double last = reading();
    double remaining = start + total - last;
    if (remaining <= 0)
        co_return;
    int shown = int(std::ceil(remaining));
    steps.countdown(shown);
    co_await steps.wait(std::min(remaining, 1.0));
    for (;;) {
        checkContinue(steps);
        const double slice = std::min(start + total - last, 1.0);
        const double after = steps.now();
        if (!std::isfinite(after) || after <= last || after - last > slice + allowedOverrun)
            clockFailed();
        checkContinue(steps);
        last = reading();
        remaining = start + total - last;
        if (remaining <= 0) {
            checkContinue(steps);
            co_return;
        }
        if (const int seconds = int(std::ceil(remaining)); seconds != shown) {
            shown = seconds;
            steps.countdown(shown);
        }
        co_await steps.wait(std::min(remaining, 1.0));
    }
}

} // namespace vistrel
