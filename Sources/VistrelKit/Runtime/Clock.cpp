#include "VistrelKit/Runtime/Clock.h"

#include <time.h>

namespace vistrel {

std::uint64_t uptimeNanoseconds() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return std::uint64_t(time.tv_sec) * 1'000'000'000u + std::uint64_t(time.tv_nsec);
}

} // namespace vistrel
