#pragma once

#include <cstdint>
#include <vector>

namespace vistrel {

// The 32-bit identifiers of the connected displays, in the order RandR lists its monitors: the
// first output of each monitor, or for a monitor without one ("xrandr --setmonitor … none") its
// name atom with the top bit set, as the screen list names displays. Works before any
// application object exists; empty without an X display.
std::vector<std::uint32_t> connectedDisplayIDs();

} // namespace vistrel
