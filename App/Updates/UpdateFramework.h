#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Updates/UpdateFailure.h"

namespace vistrel {

// The updater as the application's layer above it sees it (SoftwareUpdater; a fake in tests).
class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;

    // Reads the configuration and schedules the automatic checks.
    virtual Result<void, UpdateFailure> start() = 0;
    virtual void checkForUpdates() = 0;
    // Started, and no check, download or installation under way.
    virtual bool canCheckForUpdates() const = 0;
};

} // namespace vistrel
