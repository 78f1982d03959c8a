#pragma once

#include <QDateTime>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace vistrel {

// One shot or clip as library maintenance sees it.
struct LibraryEntry {
    enum class Kind { image, clip };

    Kind kind = Kind::image;
    QUuid id;
    QDateTime createdAt;
    QDateTime modifiedAt;
    std::int64_t bytes = 0;
    bool kept = false;
    bool trashed = false;
    // May not be expired or moved now: open, held, named by the caller, or leased.
    bool isProtected = false;

    bool operator==(const LibraryEntry&) const = default;
};

// The shots of a store as entries, and the bytes of everything under its root.
struct LibraryInventory {
    std::vector<LibraryEntry> entries;
    std::int64_t bytes = 0;
    // Entries that could not be read, left out of the bytes.
    std::int64_t unreadableItems = 0;

    bool operator==(const LibraryInventory&) const = default;
};

} // namespace vistrel
