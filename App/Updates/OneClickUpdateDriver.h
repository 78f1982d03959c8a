#pragma once

#include "App/Updates/UpdateUserDriver.h"

#include "VistrelKit/Updates/UpdateInstallSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

// The user driver the updater talks to: it shows the standard windows for nearly every stage,
// but asks for the install consent once per update session, and never quits the application to
// install while the user is busy (a capture, a recording, typing, a modal window, unsaved
// editing): the relaunch then waits, polled every 0.5 s. Main thread only.
class OneClickUpdateDriver final : public QObject, public UpdateUserDriver {
public:
    using Log = std::function<void(const QString&)>;

    // `canRelaunch` says whether the application may quit now to install; `log` writes the
    // process log (processLog unless a test listens).
    explicit OneClickUpdateDriver(std::function<bool()> canRelaunch, Log log = {});
    ~OneClickUpdateDriver() override;

    // The standard windows every stage is passed on to.
    void setStandard(std::unique_ptr<UpdateUserDriver> standard);
    UpdateUserDriver* standard() const { return m_standard.get(); }
    // Called at every end of a session.
    void setSessionEnded(std::function<void()> ended) { m_sessionEnded = std::move(ended); }

    // The application cancelled a quit for the install because work is under way: the quit is
    // tried again at the first safe moment.
    void relaunchWasDeferred();
    // Forgets the consent, the waiting action and the retry.
    void reset();

    bool isRequestingRelaunch() const { return m_isRequestingRelaunch; }
    const UpdateInstallSession& session() const { return m_session; }
    bool hasPendingAction() const { return bool(m_pending); }
    bool isPolling() const { return m_timer != nullptr; }
    bool isTerminationDeferred() const { return m_terminationDeferred; }

    static constexpr int pollMilliseconds = 500;

    void showUpdatePermissionRequest(std::function<void(bool)> reply) override;
    void showUserInitiatedUpdateCheck(std::function<void()> cancellation) override;
    void showUpdateFound(const UpdateItem& item, UpdateState state,
                         std::function<void(UpdateChoice)> reply) override;
    void showUpdateNotFound(std::function<void()> acknowledgement) override;
    void showUpdaterError(UpdateFailure error, std::function<void()> acknowledgement) override;
    void showDownloadInitiated(std::function<void()> cancellation) override;
    void showDownloadDidReceiveExpectedContentLength(qint64 length) override;
    void showDownloadDidReceiveData(qint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double progress) override;
    void showReadyToInstallAndRelaunch(std::function<void(UpdateChoice)> reply) override;
    void showInstallingUpdate(bool applicationTerminated,
                              std::function<void()> retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched,
                                          std::function<void()> acknowledgement) override;
    void showUpdateInFocus() override;
    void dismissUpdateInstallation() override;

private:
    // Runs the action now when the application may relaunch, else when a tick finds it may.
    void whenSafe(std::function<void()> action);
    void tick();
    // Answers install in a way that makes the updater quit and relaunch the application.
    std::function<void()> requestRelaunch(std::function<void(UpdateChoice)> reply);
    std::function<void()> cancelling(std::function<void()> cancellation);

    std::unique_ptr<UpdateUserDriver> m_standard;
    std::function<void()> m_sessionEnded;
    const std::function<bool()> m_canRelaunch;
    const Log m_log;
    UpdateInstallSession m_session;
    std::function<void()> m_pending;
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_retryTermination;
    bool m_terminationDeferred = false;
    bool m_isRequestingRelaunch = false;
};

} // namespace vistrel
