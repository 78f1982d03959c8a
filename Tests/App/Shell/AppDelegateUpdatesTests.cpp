#include "ShellFakes.h"

#include "App/Updates/OmbrixUpdater.h"
#include "App/Updates/RecordingUpdateUserDriver.h"
#include "Support/EventWait.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

class FakeUpdateFramework final : public UpdateFramework {
public:
    int checks = 0;
    bool starts = true;
    Result<void, UpdateFailure> start() override {
        if (!starts)
            return failure(UpdateFailure::notConfigured);
        return {};
    }
    void checkForUpdates() override { ++checks; }
    bool canCheckForUpdates() const override { return starts; }
};

// A delegate whose updater runs over a fake framework and the recording windows.
struct UpdatingShell {
    FakeUpdateFramework* framework = nullptr;
    RecordingUpdateUserDriver* standard = nullptr;
    int terminationRequests = 0;
    QStringList log;
    bool frameworkStarts = true;
    ShellFixture shell{
        {"vistrel"}, [this](AppDelegate::Environment& environment) {
            environment.makeUpdater = [this](std::function<bool()> canRelaunch,
                                             std::function<void()> requestTermination,
                                             std::function<void(const QString&)>) {
                (void)requestTermination;
                return std::make_unique<OmbrixUpdater>(
                    std::move(canRelaunch),
                    [this](UpdateUserDriver&, UpdaterDelegate&) {
                        auto fake = std::make_unique<FakeUpdateFramework>();
                        fake->starts = frameworkStarts;
                        framework = fake.get();
                        return fake;
                    },
                    [this](UpdaterDelegate&) {
                        auto recording = std::make_unique<RecordingUpdateUserDriver>();
                        standard = recording.get();
                        return recording;
                    },
                    [this](const QString& line) { log << line; });
            };
        }};
};

} // namespace

TEST(AppDelegateUpdates, CheckForUpdatesReachesTheUpdaterFromBothMenus) {
    UpdatingShell updating;
    updating.shell.delegate->applicationDidFinishLaunching();
    QMenu* status = updating.shell.delegate->statusMenu();
    ASSERT_TRUE(status);
    emit status->aboutToShow();
    QAction* item = action(*status, "updates.check");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(updating.framework->checks, 1);
    EXPECT_TRUE(updating.shell.delegate->validateMenuItem(*item));
}

TEST(AppDelegateUpdates, WithoutAWorkingUpdaterTheItemStaysDisabled) {
    {
        ShellFixture shell;
        shell.delegate->applicationDidFinishLaunching();
        QAction* item = action(*shell.delegate->statusMenu(), "updates.check");
        ASSERT_TRUE(item);
        EXPECT_FALSE(shell.delegate->validateMenuItem(*item));
    }
    UpdatingShell updating;
    updating.frameworkStarts = false;
    updating.shell.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(updating.log, QStringList{"Ombrix updater configuration error: no update address or "
                                        "signing key"});
    QAction* item = action(*updating.shell.delegate->statusMenu(), "updates.check");
    EXPECT_FALSE(updating.shell.delegate->validateMenuItem(*item));
}

TEST(AppDelegateUpdates, QuitDuringAModalWindowIsCancelledAndRetriedWhenItCloses) {
    UpdatingShell updating;
    AppDelegate& delegate = *updating.shell.delegate;
    delegate.applicationDidFinishLaunching();
    OneClickUpdateDriver& driver = delegate.updaterController()->driver();
    UpdateItem item;
    item.version = "2.0";
    driver.showUpdateFound(item, {UpdateState::Stage::installing, true}, [](UpdateChoice) {});
    updating.standard->foundReply(UpdateChoice::install);
    ASSERT_TRUE(driver.isRequestingRelaunch());
    int retries = 0;
    driver.showInstallingUpdate(false, [&] { ++retries; });

    QDialog modal;
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    EXPECT_FALSE(delegate.updateCanRelaunch());
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::cancel);
    EXPECT_FALSE(delegate.isTerminating());
    EXPECT_TRUE(driver.isTerminationDeferred());
    EXPECT_EQ(retries, 0);

    modal.close();
    ASSERT_TRUE(waitFor([&] { return retries == 1; }));
    EXPECT_TRUE(delegate.updateCanRelaunch());
    // Now idle: the quit goes on, without the shortcut notice.
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::later);
}

TEST(AppDelegateUpdates, AQuietReminderShowsUntilTheUpdateIsAttendedTo) {
    UpdatingShell updating;
    updating.shell.delegate->applicationDidFinishLaunching();
    OmbrixUpdater& updater = *updating.shell.delegate->updaterController();
    UpdateItem item;
    std::vector<bool> reminders;
    updater.setReminderChanged([&](bool pending) { reminders.push_back(pending); });
    updater.standardUserDriverWillHandleShowingUpdate(false, item, {});
    updater.standardUserDriverDidReceiveUserAttention(item);
    updater.standardUserDriverWillHandleShowingUpdate(true, item, {});
    updater.driver().reset();
    EXPECT_EQ(reminders, (std::vector<bool>{true, false, false, false}));
}
