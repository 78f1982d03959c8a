#pragma once

// A clock for tests that moves only when told. Sleepers wake in deadline order when advance()
// passes their deadline, each on the executor it slept on.
//
//     ManualClock clock;
//     const auto handle = spawnDetached(MainExecutor::shared(), countdown(clock));
//     runUntil([&] { return clock.sleeperCount() == 1; });
//     clock.advance(1s);

#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/SleeperQueue.h"

#include <atomic>
#include <cstdint>

namespace vistrel {

class ManualClock final : public Clock {
public:
    explicit ManualClock(Nanoseconds start = Nanoseconds(0));

    Nanoseconds now() const override;
    Task<void> sleepUntil(Nanoseconds deadline) override;

    void advance(Nanoseconds duration);
    // How many tasks sleep on this clock now.
    std::size_t sleeperCount() const;

private:
    std::atomic<std::int64_t> m_now;
    detail::SleeperQueue m_sleepers;
};

} // namespace vistrel
