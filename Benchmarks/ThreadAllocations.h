#pragma once

#include <cstddef>
#include <optional>

namespace vistrel::benchmarks {

// How many blocks the calling thread has taken from malloc (and so from operator new and Qt's
// containers) since it started; nothing under AddressSanitizer, whose own malloc cannot be
// wrapped.
std::optional<std::size_t> threadAllocations();

} // namespace vistrel::benchmarks
