#include "App/Updates/OneClickUpdateDriver.h"

#include "App/Updates/RecordingUpdateUserDriver.h"
#include "Support/EventWait.h"

#include <QDialog>

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::RecordingUpdateUserDriver;
using vistrel::testing::waitFor;

namespace {

struct DriverFixture {
    bool idle = true;
    QStringList log;
    OneClickUpdateDriver driver{[this] { return idle; },
                                [this](const QString& line) { log << line; }};
    RecordingUpdateUserDriver* standard = nullptr;
    std::vector<UpdateChoice> answers;
    int sessionsEnded = 0;

    DriverFixture() {
        auto recording = std::make_unique<RecordingUpdateUserDriver>();
        standard = recording.get();
        driver.setStandard(std::move(recording));
        driver.setSessionEnded([this] { ++sessionsEnded; });
    }

    std::function<void(UpdateChoice)> recordAnswer() {
        return [this](UpdateChoice choice) { answers.push_back(choice); };
    }

    void found(UpdateState::Stage stage, bool informationOnly = false) {
        UpdateItem item;
        item.version = QStringLiteral("2.0");
        item.informationOnly = informationOnly;
        driver.showUpdateFound(item, {stage, true}, recordAnswer());
    }

    bool isSettled() const {
        return !driver.session().confirmed && !driver.hasPendingAction() && !driver.isPolling() &&
               !driver.isRequestingRelaunch();
    }
};

} // namespace

TEST(OneClickUpdateDriverTests, InstallBeforeDownloadAsksNoSecondConsentAtReady) {
    DriverFixture fixture;
    fixture.found(UpdateState::Stage::notDownloaded);
    fixture.standard->foundReply(UpdateChoice::install);
    EXPECT_EQ(fixture.answers, std::vector{UpdateChoice::install});
    EXPECT_FALSE(fixture.driver.isRequestingRelaunch());

    fixture.driver.showReadyToInstallAndRelaunch(fixture.recordAnswer());
    EXPECT_FALSE(fixture.standard->stages.contains(u"ready"));
    EXPECT_EQ(fixture.answers, (std::vector{UpdateChoice::install, UpdateChoice::install}));
    EXPECT_TRUE(fixture.driver.isRequestingRelaunch());
    EXPECT_EQ(fixture.log.back(),
              QStringLiteral("Ombrix update: ready; reusing session consent, waitingForWork=0"));
}

TEST(OneClickUpdateDriverTests, BusyAtReadyWaitsForTheFirstIdleTick) {
    DriverFixture fixture;
    fixture.found(UpdateState::Stage::notDownloaded);
    fixture.standard->foundReply(UpdateChoice::install);
    fixture.idle = false;
    fixture.driver.showReadyToInstallAndRelaunch(fixture.recordAnswer());
    EXPECT_EQ(fixture.log.back(),
              QStringLiteral("Ombrix update: ready; reusing session consent, waitingForWork=1"));
    EXPECT_TRUE(fixture.driver.isPolling());
    // Ticks while busy change nothing.
    EXPECT_FALSE(waitFor([&] { return fixture.answers.size() > 1; },
                         3 * OneClickUpdateDriver::pollMilliseconds));
    fixture.idle = true;
    ASSERT_TRUE(waitFor([&] { return fixture.answers.size() == 2; }));
    EXPECT_TRUE(fixture.driver.isRequestingRelaunch());
    EXPECT_FALSE(fixture.driver.isPolling());
}

TEST(OneClickUpdateDriverTests, InstallAtTheInstallingStageWaitsForTheRecordingToEnd) {
    DriverFixture fixture;
    fixture.idle = false;
    fixture.found(UpdateState::Stage::installing);
    fixture.standard->foundReply(UpdateChoice::install);
    EXPECT_TRUE(fixture.answers.empty());
    EXPECT_TRUE(fixture.log.back().startsWith(u"Ombrix update: user confirmed Install; stage=2"));
    fixture.idle = true;
    ASSERT_TRUE(waitFor([&] { return !fixture.answers.empty(); }));
    EXPECT_TRUE(fixture.driver.isRequestingRelaunch());
}

TEST(OneClickUpdateDriverTests, OtherChoicesResetAndPassThrough) {
    const struct {
        UpdateChoice choice;
        bool informationOnly;
    } cases[] = {
        {UpdateChoice::skip, false}, {UpdateChoice::dismiss, false}, {UpdateChoice::install, true}};
    for (const auto& c : cases) {
        DriverFixture fixture;
        fixture.found(UpdateState::Stage::notDownloaded, c.informationOnly);
        fixture.standard->foundReply(c.choice);
        EXPECT_EQ(fixture.answers, std::vector{c.choice});
        EXPECT_TRUE(fixture.isSettled());
        EXPECT_EQ(fixture.sessionsEnded, 1);
        // No consent: the ready stage asks.
        fixture.driver.showReadyToInstallAndRelaunch(fixture.recordAnswer());
        EXPECT_TRUE(fixture.standard->stages.contains(u"ready"));
    }
}

TEST(OneClickUpdateDriverTests, DeferredQuitIsRetriedWhenTheModalWindowCloses) {
    DriverFixture fixture;
    QDialog modal;
    fixture.idle = false;
    fixture.found(UpdateState::Stage::notDownloaded);
    fixture.standard->foundReply(UpdateChoice::install);
    fixture.idle = true;
    fixture.driver.showReadyToInstallAndRelaunch(fixture.recordAnswer());
    ASSERT_TRUE(fixture.driver.isRequestingRelaunch());
    int retries = 0;
    fixture.driver.showInstallingUpdate(false, [&] { ++retries; });
    EXPECT_EQ(retries, 0); // idle: the updater's own quit goes on

    // That quit met a modal window: the shell cancelled it.
    fixture.idle = false;
    fixture.driver.relaunchWasDeferred();
    EXPECT_TRUE(fixture.driver.isTerminationDeferred());
    EXPECT_FALSE(waitFor([&] { return retries > 0; }, 2 * OneClickUpdateDriver::pollMilliseconds));
    fixture.idle = true;
    ASSERT_TRUE(waitFor([&] { return retries == 1; }));
    EXPECT_FALSE(fixture.driver.isTerminationDeferred());
    EXPECT_FALSE(fixture.driver.isPolling());
}

TEST(OneClickUpdateDriverTests, CancelledCheckResetsBeforeTheUpdatersCancellation) {
    DriverFixture fixture;
    bool settledFirst = false;
    fixture.driver.showUserInitiatedUpdateCheck(
        [&] { settledFirst = fixture.sessionsEnded == 1 && fixture.isSettled(); });
    fixture.standard->cancellation();
    EXPECT_TRUE(settledFirst);
}

TEST(OneClickUpdateDriverTests, EveryEndOfSessionLeavesNothingWaiting) {
    const std::function<void(OneClickUpdateDriver&)> ends[] = {
        [](OneClickUpdateDriver& d) { d.showUpdateInstalledAndRelaunched(true, [] {}); },
        [](OneClickUpdateDriver& d) { d.showUpdateNotFound([] {}); },
        [](OneClickUpdateDriver& d) { d.showUpdaterError(UpdateFailure::unreachable, [] {}); },
        [](OneClickUpdateDriver& d) { d.dismissUpdateInstallation(); },
    };
    for (const auto& end : ends) {
        DriverFixture fixture;
        fixture.found(UpdateState::Stage::notDownloaded);
        fixture.standard->foundReply(UpdateChoice::install);
        fixture.idle = false;
        fixture.driver.showReadyToInstallAndRelaunch(fixture.recordAnswer());
        ASSERT_TRUE(fixture.driver.isPolling());
        end(fixture.driver);
        EXPECT_TRUE(fixture.isSettled());
        EXPECT_EQ(fixture.sessionsEnded, 1);
    }
}
