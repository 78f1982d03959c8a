#include "App/Settings/StorageStatusView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"

#include "VistrelKit/Library/StorageStatusSource.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include "../Shot/ShotTestSupport.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

class FakeStorage final : public StorageStatusSource {
public:
    StorageState storageState() const override { return state; }
    bool isStorageRunning() const override { return running; }
    void retryStorage() override { ++retries; }

    void change(StorageState next, bool nowRunning = false) {
        state = std::move(next);
        running = nowRunning;
        emit storageDidChange();
    }

    StorageState state;
    bool running = false;
    int retries = 0;
};

StorageReport troubled() {
    StorageReport report;
    report.bytes = 3'000;
    report.limit = 10'000;
    report.failedMoves = 2;
    report.movedToTrash = 3;
    return report;
}

TEST(StorageStatusView, ShowsEachStateWithItsColourAndButton) {
    StorageReport healthy;
    healthy.bytes = healthy.limit;
    const struct {
        const char* name;
        StorageState state;
        bool running;
        bool labelColour;
        QString button;
    } cases[] = {
        {"before the first pass", StorageState(), false, false, L10n::storageRefresh()},
        {"at the limit", StorageState::ready(healthy), false, false, L10n::storageRefresh()},
        {"failed moves", StorageState::ready(troubled()), false, true, L10n::storageRetry()},
        {"failed pass", StorageState::failed("gone"), false, true, L10n::storageRetry()},
        {"running", StorageState::failed("gone"), true, true, L10n::storageBusy()},
    };
    FakeStorage storage;
    StorageStatusView view(storage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage.change(c.state, c.running);
        EXPECT_EQ(view.label()->text(), c.state.message());
        EXPECT_EQ(view.label()->toolTip(), c.state.message());
        EXPECT_EQ(view.label()->color().name(),
                  (c.labelColour ? Chrome::text() : Chrome::secondary()).name());
        EXPECT_EQ(view.retry()->text(), c.button);
        EXPECT_EQ(view.retry()->isEnabled(), !c.running);
    }
    EXPECT_EQ(view.label()->objectName(), "storage.status");
    EXPECT_EQ(view.retry()->objectName(), "storage.retry");
}

TEST(StorageStatusView, FollowsOnlyItsOwnWorkspace) {
    FakeStorage mine;
    FakeStorage other;
    StorageStatusView view(mine);
    int changes = 0;
    view.onChange = [&] { ++changes; };
    other.change(StorageState::failed("elsewhere"));
    EXPECT_EQ(view.label()->text(), L10n::storageChecking());
    EXPECT_EQ(changes, 0);
    mine.change(StorageState::ready(troubled()));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view.label()->text().count(u'\n'), 2);
}

// Pressed twice before the workspace gets to it, the button still queues one pass.
TEST(StorageStatusView, RetryQueuesOneAutomaticPass) {
    testing::ShotFixture shots;
    StorageStatusView view(*shots.workspace);
    view.retry()->click();
    EXPECT_EQ(view.retry()->text(), L10n::storageBusy());
    EXPECT_FALSE(view.retry()->isEnabled());
    shots.workspace->retryStorage();
    runUntil([&] { return !shots.workspace->isStorageRunning(); });
    EXPECT_EQ(shots.store->maintenancePasses, 1);
    EXPECT_EQ(view.label()->text(), StorageState::ready(StorageReport{}).message());
    EXPECT_TRUE(view.retry()->isEnabled());
}

} // namespace
} // namespace vistrel
