#include "App/Updates/OneClickUpdateDriver.h"

#include "App/Shell/ProcessLog.h"

namespace vistrel {

OneClickUpdateDriver::OneClickUpdateDriver(std::function<bool()> canRelaunch, Log log)
    : m_canRelaunch(std::move(canRelaunch))
    , m_log(log ? std::move(log) : Log(processLog)) {
}

OneClickUpdateDriver::~OneClickUpdateDriver() = default;

void OneClickUpdateDriver::setStandard(std::unique_ptr<UpdateUserDriver> standard) {
    m_standard = std::move(standard);
}

void OneClickUpdateDriver::reset() {
    m_pending = nullptr;
    m_timer.reset();
    m_session.reset();
    m_isRequestingRelaunch = false;
    m_retryTermination = nullptr;
    m_terminationDeferred = false;
    if (m_sessionEnded)
        m_sessionEnded();
}

void OneClickUpdateDriver::relaunchWasDeferred() {
    m_terminationDeferred = true;
    if (!m_retryTermination)
        return;
    whenSafe([this, retry = m_retryTermination] {
        m_terminationDeferred = false;
        retry();
    });
}

void OneClickUpdateDriver::whenSafe(std::function<void()> action) {
    if (m_canRelaunch()) {
        action();
        return;
    }
    m_pending = std::move(action);
    if (m_timer)
        return;
    // Owned by the driver, so no tick outlives it.
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(pollMilliseconds);
    connect(m_timer.get(), &QTimer::timeout, this, &OneClickUpdateDriver::tick);
    m_timer->start();
}

void OneClickUpdateDriver::tick() {
    if (!m_pending || !m_canRelaunch())
        return;
    const std::function<void()> action = std::exchange(m_pending, nullptr);
    // Stopped, not destroyed: this runs inside the timer's own signal.
    m_timer->stop();
    m_timer.release()->deleteLater();
    action();
}

std::function<void()>
OneClickUpdateDriver::requestRelaunch(std::function<void(UpdateChoice)> reply) {
    return [this, reply = std::move(reply)] {
        m_isRequestingRelaunch = true;
        reply(UpdateChoice::install);
    };
}

std::function<void()> OneClickUpdateDriver::cancelling(std::function<void()> cancellation) {
    return [self = QPointer(this), cancellation = std::move(cancellation)] {
        if (self)
            self->reset();
        cancellation();
    };
}

void OneClickUpdateDriver::showUpdatePermissionRequest(std::function<void(bool)> reply) {
    m_standard->showUpdatePermissionRequest(std::move(reply));
}

void OneClickUpdateDriver::showUserInitiatedUpdateCheck(std::function<void()> cancellation) {
    m_standard->showUserInitiatedUpdateCheck(cancelling(std::move(cancellation)));
}

void OneClickUpdateDriver::showUpdateFound(const UpdateItem& item, UpdateState state,
                                           std::function<void(UpdateChoice)> reply) {
    m_session.confirmed = false;
    const bool informationOnly = item.informationOnly;
    m_standard->showUpdateFound(
        item, state,
        [self = QPointer(this), reply = std::move(reply), state,
         informationOnly](UpdateChoice choice) {
            if (!self)
                return;
            if (choice != UpdateChoice::install || informationOnly) {
                self->reset();
                reply(choice);
                return;
            }
            self->m_session.choseInstall(informationOnly);
            self->m_log(QStringLiteral("Ombrix update: user confirmed Install; stage=%1")
                            .arg(int(state.stage)));
            if (state.stage != UpdateState::Stage::installing)
                reply(UpdateChoice::install);
            else
                self->whenSafe(self->requestRelaunch(reply));
        });
}

void OneClickUpdateDriver::showReadyToInstallAndRelaunch(std::function<void(UpdateChoice)> reply) {
    const bool canRelaunch = m_canRelaunch();
    if (m_session.readyAction(canRelaunch) == UpdateInstallSession::ReadyAction::prompt) {
        m_standard->showReadyToInstallAndRelaunch(
            [self = QPointer(this), reply = std::move(reply)](UpdateChoice choice) {
                if (!self)
                    return;
                if (choice != UpdateChoice::install) {
                    self->reset();
                    reply(choice);
                    return;
                }
                self->m_session.confirmed = true;
                self->whenSafe(self->requestRelaunch(reply));
            });
        return;
    }
    m_log(QStringLiteral("Ombrix update: ready; reusing session consent, waitingForWork=%1")
              .arg(canRelaunch ? 0 : 1));
    whenSafe(requestRelaunch(std::move(reply)));
}

void OneClickUpdateDriver::showInstallingUpdate(bool applicationTerminated,
                                                std::function<void()> retryTerminatingApplication) {
    m_standard->showInstallingUpdate(applicationTerminated, retryTerminatingApplication);
    if (applicationTerminated) {
        m_retryTermination = nullptr;
        return;
    }
    m_retryTermination = std::move(retryTerminatingApplication);
    if (!m_isRequestingRelaunch)
        return;
    if (!m_terminationDeferred && m_canRelaunch())
        return;
    whenSafe([this, retry = m_retryTermination] {
        m_terminationDeferred = false;
        retry();
    });
}

void OneClickUpdateDriver::showUpdateNotFound(std::function<void()> acknowledgement) {
    reset();
    m_standard->showUpdateNotFound(std::move(acknowledgement));
}

void OneClickUpdateDriver::showUpdaterError(UpdateFailure error,
                                            std::function<void()> acknowledgement) {
    reset();
    m_standard->showUpdaterError(error, std::move(acknowledgement));
}

void OneClickUpdateDriver::showDownloadInitiated(std::function<void()> cancellation) {
    m_standard->showDownloadInitiated(cancelling(std::move(cancellation)));
}

void OneClickUpdateDriver::showDownloadDidReceiveExpectedContentLength(qint64 length) {
    m_standard->showDownloadDidReceiveExpectedContentLength(length);
}

void OneClickUpdateDriver::showDownloadDidReceiveData(qint64 length) {
    m_standard->showDownloadDidReceiveData(length);
}

void OneClickUpdateDriver::showDownloadDidStartExtractingUpdate() {
    m_standard->showDownloadDidStartExtractingUpdate();
}

void OneClickUpdateDriver::showExtractionReceivedProgress(double progress) {
    m_standard->showExtractionReceivedProgress(progress);
}

void OneClickUpdateDriver::showUpdateInstalledAndRelaunched(bool relaunched,
                                                            std::function<void()> acknowledgement) {
    reset();
    m_standard->showUpdateInstalledAndRelaunched(relaunched, std::move(acknowledgement));
}

void OneClickUpdateDriver::showUpdateInFocus() {
    m_standard->showUpdateInFocus();
}

void OneClickUpdateDriver::dismissUpdateInstallation() {
    reset();
    m_standard->dismissUpdateInstallation();
}

} // namespace vistrel
