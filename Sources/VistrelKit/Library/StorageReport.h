#pragma once

#include <cstdint>

namespace vistrel {

// The storage use of the library, or of one store, against a byte limit.
struct StorageReport {
    static constexpr std::int64_t defaultLimit = 1'073'741'824;

    std::int64_t bytes = 0;
    std::int64_t limit = defaultLimit;
    // Kept and protected items, trashed or not: what retention may not remove.
    std::int64_t protectedBytes = 0;
    // Trashed items that are neither kept nor protected.
    std::int64_t reclaimableBytes = 0;
    std::int64_t movedToTrash = 0;
    std::int64_t movedToFinderTrash = 0;
    std::int64_t failedMoves = 0;
    // Entries of the library that could not be read (a folder without permission): left out
    // of the byte count and never touched.
    std::int64_t unreadableItems = 0;

    // Equal to the limit is within it.
    bool overLimit() const { return bytes > limit; }
    // Removing everything removable would still leave the library over its limit.
    bool protectedItemsExceedLimit() const { return protectedBytes > limit; }
    // What the storage line shows the user as needing a look, with a retry.
    bool needsAttention() const { return overLimit() || failedMoves >= 1; }

    bool operator==(const StorageReport&) const = default;
};

} // namespace vistrel
