#pragma once

#include "VistrelKit/Updates/UpdateFailure.h"
#include "VistrelKit/Updates/UpdateFeed.h"

#include <functional>

namespace vistrel {

enum class UpdateChoice { install, skip, dismiss };

// Where a found update stands when it is shown.
struct UpdateState {
    enum class Stage { notDownloaded, downloaded, installing };
    Stage stage = Stage::notDownloaded;
    bool userInitiated = false;
};

// What the updater (UpdateFramework) tells the user, stage by stage, and the replies it waits
// for. Called on the main thread; every reply and action may be called once, later.
class UpdateUserDriver {
public:
    virtual ~UpdateUserDriver() = default;

    // May the updater look for updates once a day by itself?
    virtual void showUpdatePermissionRequest(std::function<void(bool automaticChecks)> reply) = 0;
    virtual void showUserInitiatedUpdateCheck(std::function<void()> cancellation) = 0;
    virtual void showUpdateFound(const UpdateItem& item, UpdateState state,
                                 std::function<void(UpdateChoice)> reply) = 0;
    virtual void showUpdateNotFound(std::function<void()> acknowledgement) = 0;
    virtual void showUpdaterError(UpdateFailure error, std::function<void()> acknowledgement) = 0;
    virtual void showDownloadInitiated(std::function<void()> cancellation) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(qint64 length) = 0;
    virtual void showDownloadDidReceiveData(qint64 length) = 0;
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showExtractionReceivedProgress(double progress) = 0;
    virtual void showReadyToInstallAndRelaunch(std::function<void(UpdateChoice)> reply) = 0;
    // The installation waits for the application to quit; `retryTerminatingApplication` asks
    // it to quit again after it refused.
    virtual void showInstallingUpdate(bool applicationTerminated,
                                      std::function<void()> retryTerminatingApplication) = 0;
    virtual void showUpdateInstalledAndRelaunched(bool relaunched,
                                                  std::function<void()> acknowledgement) = 0;
    // The user asked again while a found update waits: show it now.
    virtual void showUpdateInFocus() = 0;
    virtual void dismissUpdateInstallation() = 0;
};

} // namespace vistrel
