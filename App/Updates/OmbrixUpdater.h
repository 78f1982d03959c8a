#pragma once

#include "App/Updates/OneClickUpdateDriver.h"
#include "App/Updates/UpdateFramework.h"
#include "App/Updates/UpdaterDelegate.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vistrel {

class UserDefaults;

// The application's layer over the updater: owns it and its one-click driver, answers its
// questions (scheduled updates wait as a quiet reminder on the status item), and offers the
// check-for-updates command to the menus.
class OmbrixUpdater final : public QObject, public UpdaterDelegate {
public:
    // Builds the updater over the driver and this delegate; a test passes a fake.
    using FrameworkFactory =
        std::function<std::unique_ptr<UpdateFramework>(UpdateUserDriver&, UpdaterDelegate&)>;
    // The standard windows over this delegate.
    using StandardFactory = std::function<std::unique_ptr<UpdateUserDriver>(UpdaterDelegate&)>;

    OmbrixUpdater(std::function<bool()> canRelaunch, FrameworkFactory makeFramework,
                  StandardFactory makeStandard, OneClickUpdateDriver::Log log = {});
    ~OmbrixUpdater() override;

    // Our own updater (SoftwareUpdater) with the standard windows, over the shipped
    // configuration and the running installation.
    static std::unique_ptr<OmbrixUpdater>
    production(UserDefaults& defaults, std::function<bool()> canRelaunch,
               std::function<void()> requestTermination,
               std::function<void(const QString& program)> relaunchAfterQuit);

    // Starts the updater; a configuration it refuses is logged and leaves the application
    // without update checks.
    void startUpdater();
    void checkForUpdates();
    bool canCheckForUpdates() const;

    OneClickUpdateDriver& driver() { return *m_driver; }
    UpdateFramework& framework() { return *m_framework; }
    // True while a quiet reminder should show; called only on a change of answer.
    void setReminderChanged(std::function<void(bool)> changed) {
        m_reminderChanged = std::move(changed);
    }

    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem&,
                                                              bool) const override {
        return false;
    }
    void standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem&,
                                                   UpdateState) override;
    void standardUserDriverDidReceiveUserAttention(const UpdateItem&) override;
    void standardUserDriverWillFinishUpdateSession() override;

private:
    void remind(bool pending);

    OneClickUpdateDriver::Log m_log;
    std::unique_ptr<OneClickUpdateDriver> m_driver;
    std::unique_ptr<UpdateFramework> m_framework;
    std::function<void(bool)> m_reminderChanged;
};

} // namespace vistrel
