#include "App/Updates/OmbrixUpdater.h"

#include "App/Shell/ProcessLog.h"
#include "App/Updates/SoftwareUpdater.h"
#include "App/Updates/StandardUpdateUserDriver.h"

#include "VistrelKit/Updates/DistributionSettings.h"
#include "VistrelKit/Updates/ShippedInfo.h"

namespace vistrel {

OmbrixUpdater::OmbrixUpdater(std::function<bool()> canRelaunch, FrameworkFactory makeFramework,
                             StandardFactory makeStandard, OneClickUpdateDriver::Log log)
    : m_log(log ? std::move(log) : OneClickUpdateDriver::Log(processLog))
    , m_driver(std::make_unique<OneClickUpdateDriver>(std::move(canRelaunch), m_log)) {
    m_driver->setStandard(makeStandard(*this));
    m_framework = makeFramework(*m_driver, *this);
    m_driver->setSessionEnded([this] { remind(false); });
}

std::unique_ptr<OmbrixUpdater>
OmbrixUpdater::production(UserDefaults& defaults, std::function<bool()> canRelaunch,
                          std::function<void()> requestTermination,
                          std::function<void(const QString&)> relaunchAfterQuit) {
    auto environment = SoftwareUpdater::Environment::production(
        defaults, std::move(requestTermination), std::move(relaunchAfterQuit));
    const QString version = DistributionSettings(ShippedInfo::shipped(), QString()).version();
    return std::make_unique<OmbrixUpdater>(
        std::move(canRelaunch),
        [environment = std::move(environment)](UpdateUserDriver& driver,
                                               UpdaterDelegate& delegate) mutable {
            return std::make_unique<SoftwareUpdater>(driver, delegate, std::move(environment));
        },
        [version](UpdaterDelegate& delegate) {
            return std::make_unique<StandardUpdateUserDriver>(delegate, version);
        });
}

OmbrixUpdater::~OmbrixUpdater() {
    // The updater goes first: its tasks may still reach the driver.
    m_framework.reset();
}

void OmbrixUpdater::startUpdater() {
    // Log lines are fixed English texts.
    if (const auto started = m_framework->start(); !started)
        m_log(QStringLiteral("Ombrix updater configuration error: %1")
                  .arg(started.error() == UpdateFailure::insecureAddress
                           ? QStringLiteral("the update address is not HTTPS")
                           : QStringLiteral("no update address or signing key")));
}

void OmbrixUpdater::checkForUpdates() {
    m_framework->checkForUpdates();
}

bool OmbrixUpdater::canCheckForUpdates() const {
    return m_framework->canCheckForUpdates();
}

void OmbrixUpdater::standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate,
                                                              const UpdateItem&, UpdateState) {
    remind(!handleShowingUpdate);
}

void OmbrixUpdater::standardUserDriverDidReceiveUserAttention(const UpdateItem&) {
    remind(false);
}

void OmbrixUpdater::standardUserDriverWillFinishUpdateSession() {
    remind(false);
}

void OmbrixUpdater::remind(bool pending) {
    if (m_reminderChanged)
        m_reminderChanged(pending);
}

} // namespace vistrel
