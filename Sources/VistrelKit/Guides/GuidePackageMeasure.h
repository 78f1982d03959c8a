#pragma once

// Bounded sizes of package folders, taken through descriptors before anything is decoded.

#include "VistrelKit/Guides/GuidePackageError.h"
#include "VistrelKit/Projects/ProjectDirectory.h"

#include <cstdint>

namespace vistrel::GuidePackageMeasure {

// The regular-file bytes of the whole tree: at most 3 levels below, 260 entries a folder, no
// links or special files, and a total within `limit` (capacity otherwise). Throws
// CancellationError before each entry.
Result<std::int64_t, GuidePackageError> treeBytes(const ProjectDirectory& directory,
                                                  std::int64_t limit, std::int64_t depth = 0);

// The bytes of one project package: exactly its manifest, source and assets (and a ".DS_Store"),
// each within its own limit and all within `limit`.
Result<std::int64_t, GuidePackageError> projectBytes(const ProjectDirectory& directory,
                                                     std::int64_t limit);

} // namespace vistrel::GuidePackageMeasure
