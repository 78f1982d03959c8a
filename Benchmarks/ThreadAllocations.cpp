#include "ThreadAllocations.h"

#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)

std::optional<std::size_t> vistrel::benchmarks::threadAllocations() {
    return std::nullopt;
}

#else

// glibc's allocator behind its public names, which this program takes over to count.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
// Initial-exec TLS of the executable: reading it allocates nothing.
thread_local std::size_t threadBlocks = 0;
} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    ++threadBlocks;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    ++threadBlocks;
    return __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) noexcept {
    ++threadBlocks;
    return __libc_realloc(memory, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    ++threadBlocks;
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    ++threadBlocks;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    ++threadBlocks;
    void* block = __libc_memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *memory = block;
    return 0;
}

} // extern "C"

std::optional<std::size_t> vistrel::benchmarks::threadAllocations() {
    return threadBlocks;
}

#endif
