#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ScrollCaptureFailure.h"

#include <cstdint>

namespace vistrel {

// The size and memory bounds of one stitched image.
struct ScrollStitchLimits {
    // Added to every memory estimate for the work beside the buffers.
    static constexpr std::int64_t scratchReserve = 8'388'608;

    std::int64_t maximumPixels = 0;       // 1 ... 32,000,000
    std::int64_t maximumDimension = 0;    // 1 ... 32,768
    std::int64_t maximumWorkingBytes = 0; // 8 MiB ... 256 MiB

    // invalidLimits when a field lies outside its range.
    static Result<ScrollStitchLimits, ScrollCaptureFailure> make(std::int64_t maximumPixels,
                                                                 std::int64_t maximumDimension,
                                                                 std::int64_t maximumWorkingBytes);
    // The largest the ranges allow: what a user's capture gets.
    static ScrollStitchLimits largest();

    bool operator==(const ScrollStitchLimits&) const = default;
};

} // namespace vistrel
