#include "App/Updates/SoftwareUpdater.h"

#include "App/Shell/ProcessLog.h"
#include "App/Updates/UpdaterDelegate.h"

#include "Platform/Network/UpdateTransportModule.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Runtime/ThreadPool.h"
#include "VistrelKit/Updates/ShippedInfo.h"
#include "VistrelKit/Updates/UpdateArchive.h"
#include "VistrelKit/Updates/UpdateSignature.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>

namespace vistrel {

namespace {

const QString automaticChecksKey = QStringLiteral("updates.automaticChecks");
const QString skippedBuildKey = QStringLiteral("updates.skippedBuild");

// The first scheduled check waits for the desktop session to settle.
constexpr std::chrono::minutes firstScheduledCheck{10};

} // namespace

SoftwareUpdater::Environment
SoftwareUpdater::Environment::production(UserDefaults& defaults,
                                         std::function<void()> requestTermination,
                                         std::function<void(const QString&)> relaunchAfterQuit) {
    Environment environment;
    environment.defaults = &defaults;
    environment.configuration = [] {
        return UpdaterConfiguration::fromInfo(ShippedInfo::shipped());
    };
    environment.makeTransport = [] { return UpdateTransportModule::make(); };
    environment.installation = UpdateInstallation::running();
    environment.requestTermination = std::move(requestTermination);
    environment.relaunchAfterQuit = std::move(relaunchAfterQuit);
    environment.clock = &MonotonicClock::shared();
    return environment;
}

SoftwareUpdater::SoftwareUpdater(UpdateUserDriver& driver, UpdaterDelegate& delegate,
                                 Environment environment)
    : m_driver(driver)
    , m_delegate(delegate)
    , m_environment(std::move(environment))
    , m_tasks(MainExecutor::shared()) {
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &SoftwareUpdater::applicationWillQuit);
}

SoftwareUpdater::~SoftwareUpdater() {
    // Staged files not installed by now never will be.
    if (m_staged)
        m_environment.installation.discard(*m_staged);
}

Result<void, UpdateFailure> SoftwareUpdater::start() {
    VISTREL_TRY(UpdaterConfiguration configuration, m_environment.configuration());
    m_configuration = std::move(configuration);
    UserDefaults& defaults = *m_environment.defaults;
    if (!defaults.boolValue(automaticChecksKey)) {
        m_driver.showUpdatePermissionRequest([this, self = QPointer(this)](bool allowed) {
            if (!self)
                return;
            (void)m_environment.defaults->set(automaticChecksKey, allowed);
            if (allowed)
                m_tasks.spawn(scheduledChecks(this));
        });
    } else if (*defaults.boolValue(automaticChecksKey)) {
        m_tasks.spawn(scheduledChecks(this));
    }
    return {};
}

void SoftwareUpdater::checkForUpdates() {
    if (!m_configuration)
        return;
    // Asked again while a found update waits unseen: show it.
    if (m_phase == Phase::waitingForUser || m_phase == Phase::readyToInstall) {
        m_driver.showUpdateInFocus();
        return;
    }
    if (m_phase == Phase::idle)
        beginSession(true);
}

bool SoftwareUpdater::canCheckForUpdates() const {
    return m_configuration && (m_phase == Phase::idle || m_phase == Phase::waitingForUser ||
                               m_phase == Phase::readyToInstall);
}

// The scope's end cancels a task but lets it end later on the main thread, so after every
// wait a task asks whether the updater still exists before it touches it.

Task<void> SoftwareUpdater::scheduledChecks(QPointer<SoftwareUpdater> self) {
    // A spawned task starts later: the updater may be gone by then.
    if (!self)
        co_return;
    Clock& clock = *m_environment.clock;
    std::chrono::nanoseconds wait = firstScheduledCheck;
    while (true) {
        co_await clock.sleep(wait);
        if (!self)
            co_return;
        wait = std::chrono::seconds(scheduledIntervalSeconds);
        if (m_phase == Phase::idle)
            beginSession(false);
    }
}

void SoftwareUpdater::beginSession(bool userInitiated) {
    m_phase = Phase::checking;
    m_session = m_tasks.spawn(runSession(this, userInitiated));
}

template <class T>
Task<T> SoftwareUpdater::reply(std::function<void(std::function<void(T)>)> ask) {
    ParkedContinuation<T> answered;
    ask([answered](T value) { answered.resume(std::move(value)); });
    co_return co_await answered.untilResumedOrCancelled();
}

Task<Result<QByteArray, UpdateFailure>> SoftwareUpdater::fetch(QUrl url, qint64 maximumBytes,
                                                               bool reports) {
    ParkedContinuation<Result<QByteArray, UpdateFailure>> fetched;
    UpdateTransport::Handlers handlers;
    handlers.finished = [fetched](Result<QByteArray, UpdateFailure> result) {
        fetched.resume(std::move(result));
    };
    if (reports) {
        handlers.expectedLength = [this](qint64 length) {
            m_driver.showDownloadDidReceiveExpectedContentLength(length);
        };
        handlers.received = [this](qint64 length) { m_driver.showDownloadDidReceiveData(length); };
    }
    // Destroyed when the wait ends, which aborts a fetch the session no longer wants.
    const std::unique_ptr<UpdateTransfer> transfer =
        transport().fetch(url, maximumBytes, std::move(handlers));
    co_return co_await fetched.untilResumedOrCancelled();
}

UpdateTransport& SoftwareUpdater::transport() {
    if (!m_transport)
        m_transport = m_environment.makeTransport();
    return *m_transport;
}

Task<void> SoftwareUpdater::runSession(QPointer<SoftwareUpdater> self, bool userInitiated) {
    if (!self)
        co_return;
    try {
        if (userInitiated) {
            m_driver.showUserInitiatedUpdateCheck([self = QPointer(this)] {
                if (self && self->m_session)
                    self->m_session->cancel();
            });
        }
        const auto feed =
            co_await fetch(m_configuration->feedURL, UpdateFeed::maximumFeedBytes, false);
        if (!self)
            co_return;
        if (!feed) {
            fail(feed.error());
            co_return;
        }
        auto parsed = UpdateFeed::parse(*feed, m_configuration->feedURL);
        if (!parsed) {
            fail(parsed.error());
            co_return;
        }
        std::optional<UpdateItem> item = UpdateFeed::newerThan(*parsed, m_configuration->build);
        const bool skipped =
            item && m_environment.defaults->integer(skippedBuildKey) == item->build;
        if (!item || (skipped && !userInitiated)) {
            if (userInitiated)
                co_await reply<bool>(
                    [this](auto done) { m_driver.showUpdateNotFound([done] { done(true); }); });
            if (self)
                endSession();
            co_return;
        }
        // A copy the user cannot replace only hears of the update.
        if (!m_environment.installation.isUserWritable())
            item->informationOnly = true;

        m_phase = Phase::waitingForUser;
        const UpdateChoice choice = co_await reply<UpdateChoice>([&](auto done) {
            m_driver.showUpdateFound(*item, {UpdateState::Stage::notDownloaded, userInitiated},
                                     done);
        });
        if (!self)
            co_return;
        if (choice == UpdateChoice::skip)
            (void)m_environment.defaults->set(skippedBuildKey, item->build);
        if (choice != UpdateChoice::install || item->informationOnly) {
            endSession();
            co_return;
        }

        m_phase = Phase::downloading;
        auto staged = co_await prepare(*item);
        if (!self)
            co_return;
        if (!staged) {
            fail(staged.error());
            co_return;
        }
        m_staged = std::move(staged).value();

        m_phase = Phase::readyToInstall;
        const UpdateChoice install = co_await reply<UpdateChoice>(
            [this](auto done) { m_driver.showReadyToInstallAndRelaunch(done); });
        if (!self)
            co_return;
        if (install != UpdateChoice::install) {
            m_environment.installation.discard(*m_staged);
            m_staged.reset();
            m_driver.dismissUpdateInstallation();
            endSession();
            co_return;
        }
        m_phase = Phase::installing;
        m_installOnQuit = true;
        m_driver.showInstallingUpdate(false, [self = QPointer(this)] {
            if (self)
                self->m_environment.requestTermination();
        });
        m_environment.requestTermination();
    } catch (const CancellationError&) {
        if (!self)
            co_return;
        if (m_staged && !m_installOnQuit) {
            m_environment.installation.discard(*m_staged);
            m_staged.reset();
        }
        endSession();
    }
}

Task<Result<UpdateInstallation::Staged, UpdateFailure>>
SoftwareUpdater::prepare(const UpdateItem& item) {
    m_driver.showDownloadInitiated([self = QPointer(this)] {
        if (self && self->m_session)
            self->m_session->cancel();
    });
    const QPointer<SoftwareUpdater> self(this);
    const auto archive = co_await fetch(item.archiveURL, item.length, true);
    if (!self)
        co_return failure(UpdateFailure::installFailed);
    if (!archive)
        co_return failure(archive.error());
    if (archive->size() != item.length)
        co_return failure(UpdateFailure::sizeMismatch);
    m_driver.showDownloadDidStartExtractingUpdate();
    const QByteArray key = m_configuration->publicKey;
    const UpdateInstallation installation = m_environment.installation;
    co_await resumeOn(ThreadPool::blockingIO());
    // Nothing is unpacked before the signature holds.
    auto staged = [&]() -> Result<UpdateInstallation::Staged, UpdateFailure> {
        if (!UpdateSignature::verify(*archive, item.signature, key))
            return failure(UpdateFailure::signatureInvalid);
        VISTREL_TRY(auto entries, UpdateArchive::read(*archive));
        return installation.stage(std::move(entries));
    }();
    co_await resumeOnMainThread();
    if (!self) {
        if (staged)
            installation.discard(*staged);
        co_return failure(UpdateFailure::installFailed);
    }
    if (staged)
        m_driver.showExtractionReceivedProgress(1.0);
    co_return staged;
}

void SoftwareUpdater::fail(UpdateFailure failure) {
    m_driver.showUpdaterError(failure, [] {});
    endSession();
}

void SoftwareUpdater::endSession() {
    m_phase = Phase::idle;
    m_session.reset();
    m_delegate.standardUserDriverWillFinishUpdateSession();
}

void SoftwareUpdater::applicationWillQuit() {
    if (!m_installOnQuit || !m_staged)
        return;
    m_installOnQuit = false;
    if (!m_environment.installation.install(*m_staged))
        processLog(
            QStringLiteral("Ombrix update: installation failed; the previous version stays"));
    m_staged.reset();
    // The old program, when the new one could not be put in place: the user asked to relaunch.
    m_environment.relaunchAfterQuit(m_environment.installation.program());
}

} // namespace vistrel
