#pragma once

// Data-parallel loops over independent pieces of one job (row bands of an image, tiles):
//
//     parallelFor(bandCount, [&](int band) { encodeBand(band); });
//
// The calling thread takes pieces too, so a caller that itself runs on the pool never waits on
// pieces nobody picks up. Returns when every piece is done; the first exception thrown by a
// piece is rethrown here after the others have finished.

#include <functional>

namespace vistrel {

void parallelFor(int count, const std::function<void(int)>& body);

namespace detail {
// Joins the idle helper threads (runtime shutdown); the next loop starts new ones.
void endParallelForHelpers();
} // namespace detail

} // namespace vistrel
