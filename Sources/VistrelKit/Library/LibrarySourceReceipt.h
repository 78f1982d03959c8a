#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QString>

#include <cstdint>

namespace vistrel {

// A cheap fingerprint of a shot's source file (its lstat), with the content digest the caller
// vouches for: while the file keeps its fingerprint, the digest need not be computed again.
struct LibrarySourceReceipt {
    static constexpr std::int64_t maximumBytes = 536'870'912;

    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t nanos = 0;
    std::int64_t changed = 0;
    std::int64_t changeNanos = 0;
    QString digest;

    // invalid for a missing file, a link, anything but a regular file, or one above 512 MiB.
    static Result<LibrarySourceReceipt, DocumentFailure> make(const QString& path,
                                                              const QString& digest);

    bool operator==(const LibrarySourceReceipt&) const = default;
};

} // namespace vistrel
