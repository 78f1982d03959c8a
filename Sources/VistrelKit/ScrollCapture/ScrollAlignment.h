#pragma once

#include "VistrelKit/ScrollCapture/ScrollAlignmentResult.h"
#include "VistrelKit/ScrollCapture/ScrollRaster.h"

#include <optional>
#include <vector>

namespace vistrel {

// Decides how the content moved vertically between two frames of one screen region: rows
// identical at the top and the bottom are set aside, the rows between are matched by
// fingerprints, every offset with enough votes is verified pixel by pixel, and exactly one
// verified offset is an answer. A pure function of the two frames, callable from any thread;
// throws only CancellationError.
namespace ScrollAlignment {

ScrollAlignmentResult compare(const ScrollRaster& previous, const ScrollRaster& current);

// A 64-bit hash of the brightness of at most 64 evenly spaced pixels of every row, or none
// for a row too flat to tell apart from its neighbours.
using RowFingerprints = std::vector<std::optional<std::uint64_t>>;
RowFingerprints fingerprints(const std::uint8_t* rgba, std::int64_t width, std::int64_t height);

// The columns a row's fingerprint samples, in order.
std::vector<std::int64_t> sampleColumns(std::int64_t width);

} // namespace ScrollAlignment

} // namespace vistrel
