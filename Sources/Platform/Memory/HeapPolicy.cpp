#include "Platform/Memory/HeapPolicy.h"

#include <malloc.h>

namespace vistrel::HeapPolicy {

namespace {

// glibc's own starting value, held: a bitmap of 256 × 128 pixels and up is mapped.
constexpr int mappedBlockBytes = 128 * 1024;

} // namespace

void returnLargeBlocksToSystem() {
    // A fixed threshold also ends glibc's adjustment of when it trims the heap's top.
    ::mallopt(M_MMAP_THRESHOLD, mappedBlockBytes);
}

} // namespace vistrel::HeapPolicy
