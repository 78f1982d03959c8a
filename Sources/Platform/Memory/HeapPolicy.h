#pragma once

namespace vistrel::HeapPolicy {

// Large blocks (image pixels, encoded files) get pages of their own, given back to the system
// the moment they are freed. glibc otherwise raises its threshold after the first large free,
// so a tray process that opened a few shots kept their pixels in its heap for good.
void returnLargeBlocksToSystem();

} // namespace vistrel::HeapPolicy
