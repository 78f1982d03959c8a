#pragma once

#include "App/Updates/UpdateFramework.h"
#include "App/Updates/UpdateInstallation.h"
#include "App/Updates/UpdateUserDriver.h"

#include "Platform/Network/UpdateTransport.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Updates/UpdaterConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

class Clock;
class UpdaterDelegate;
class UserDefaults;

// Our own updater over Qt Network. One session at a time: fetch the HTTPS feed, show a newer
// update, download its archive on the user's consent, check its size and Ed25519 signature
// against the shipped key before anything is unpacked, stage its files inside the installation,
// and, when the user installs, ask the application to quit; once it has quit the files move
// into place and the new program is started. Scheduled checks run once a day when the user has
// allowed them. Main thread only.
class SoftwareUpdater final : public QObject, public UpdateFramework {
public:
    struct Environment {
        // Automatic checks ("updates.automaticChecks") and the skipped build
        // ("updates.skippedBuild"); not owned.
        UserDefaults* defaults = nullptr;
        std::function<Result<UpdaterConfiguration, UpdateFailure>()> configuration;
        // Made at the first fetch: the module's transport in the program.
        std::function<std::unique_ptr<UpdateTransport>()> makeTransport;
        UpdateInstallation installation{QString(), QString()};
        // Asks the application to quit (it may refuse, and is asked again).
        std::function<void()> requestTermination;
        // Starts `program` once the process has ended its work.
        std::function<void(const QString& program)> relaunchAfterQuit;
        // The time between scheduled checks; not owned.
        Clock* clock = nullptr;

        static Environment production(UserDefaults& defaults,
                                      std::function<void()> requestTermination,
                                      std::function<void(const QString&)> relaunchAfterQuit);
    };

    static constexpr int scheduledIntervalSeconds = 24 * 60 * 60;

    SoftwareUpdater(UpdateUserDriver& driver, UpdaterDelegate& delegate, Environment environment);
    ~SoftwareUpdater() override;

    Result<void, UpdateFailure> start() override;
    void checkForUpdates() override;
    bool canCheckForUpdates() const override;

    bool isSessionInProgress() const { return m_session.has_value(); }
    // Installs the staged update, if the user chose it, and relaunches; the application has
    // quit. Called once, from QCoreApplication::aboutToQuit.
    void applicationWillQuit();

private:
    enum class Phase { idle, checking, waitingForUser, downloading, readyToInstall, installing };

    void beginSession(bool userInitiated);
    // `self` is taken when the task is spawned; the task checks it before touching the updater.
    Task<void> runSession(QPointer<SoftwareUpdater> self, bool userInitiated);
    Task<void> scheduledChecks(QPointer<SoftwareUpdater> self);
    Task<Result<QByteArray, UpdateFailure>> fetch(QUrl url, qint64 maximumBytes, bool reports);
    // Waits for the driver's reply; ends the session's task when it is cancelled.
    template <class T>
    Task<T> reply(std::function<void(std::function<void(T)>)> ask);
    Task<Result<UpdateInstallation::Staged, UpdateFailure>> prepare(const UpdateItem& item);
    void fail(UpdateFailure failure);
    void endSession();
    UpdateTransport& transport();

    UpdateUserDriver& m_driver;
    UpdaterDelegate& m_delegate;
    Environment m_environment;
    std::optional<UpdaterConfiguration> m_configuration;
    std::unique_ptr<UpdateTransport> m_transport;
    Phase m_phase = Phase::idle;
    std::optional<TaskHandle<void>> m_session;
    std::optional<UpdateInstallation::Staged> m_staged;
    bool m_installOnQuit = false;
    TaskScope m_tasks;
};

} // namespace vistrel
