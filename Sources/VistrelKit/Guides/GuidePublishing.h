#pragma once

#include "VistrelKit/Foundation/StagedFolder.h"
#include "VistrelKit/Guides/GuidePackageError.h"

#include <functional>
#include <optional>

namespace vistrel {

namespace GuidePublishing {

// Whether the item at a path may be replaced.
using ReplacementCheck = std::function<Result<void, GuidePackageError>(const QString& path)>;

// Puts the staged item at its destination: taken without replacing anything when the
// destination is free, else swapped with what lies there (only when `replaceable` allows it)
// and that item kept beside it under ".Vistrel-guide-backup-<UUID>.<extension>", whose path is
// returned. A failed swap leaves the old item at the destination.
Result<std::optional<QString>, GuidePackageError> publish(StagedFolder& staged,
                                                          const ReplacementCheck& replaceable = {});

// Removes a backup publishing left; failures are ignored, as the new item is already in place.
void removeBackup(const QString& backup);

} // namespace GuidePublishing

} // namespace vistrel
