#include "App/Setup/OnboardingFlow.h"

#include "SetupFakes.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::FakeLoginItem;
using Status = LoginItemController::Status;
using Step = OnboardingFlow::Step;
using FlowResult = OnboardingFlow::Result;

// A flow over two switchable checks and a fake login item.
struct Flow {
    bool permission = true;
    bool shortcut = true;
    std::shared_ptr<FakeLoginItem> item = std::make_shared<FakeLoginItem>();
    std::optional<OnboardingFlow> flow;

    explicit Flow(std::optional<bool> choice, Status status = Status::notRegistered,
                  bool replacement = false) {
        item->status = status;
        flow.emplace([this] { return permission; }, [this] { return shortcut; },
                     FakeLoginItem::controller(item), [replacement] { return replacement; },
                     choice);
    }
    OnboardingFlow* operator->() { return &*flow; }
};

TEST(OnboardingFlow, ItsOwnChecksAllHold) {
    const std::map<QString, bool> checks = OnboardingFlow::runFunctionalChecks();
    EXPECT_EQ(checks.size(), 10u);
    for (const auto& [name, held] : checks)
        EXPECT_TRUE(held) << name.toStdString();
}

TEST(OnboardingFlow, WithoutAStoredChoiceLaunchAtLoginStartsOnUnlessPutOffBefore) {
    const struct {
        Status status;
        bool replacement;
        bool wantsLogin;
    } cases[] = {
        {Status::notRegistered, false, true}, {Status::notRegistered, true, false},
        {Status::enabled, true, true},        {Status::notFound, true, true},
        {Status::unknown, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.status));
        Flow flow(std::nullopt, c.status, c.replacement);
        EXPECT_EQ(flow->wantsLogin, c.wantsLogin);
    }
    EXPECT_FALSE(Flow(false, Status::enabled)->wantsLogin);
}

// Nothing of ours would start at login: finishing needs no call to the service.
TEST(OnboardingFlow, AnItemNotFoundOrUnknownFinishesWithoutACallWhenTheChoiceIsOff) {
    for (const Status status : {Status::notFound, Status::unknown, Status::notRegistered}) {
        SCOPED_TRACE(int(status));
        Flow off(false, status);
        EXPECT_EQ(off->continueSetup(), FlowResult::completed());
        EXPECT_EQ(off.item->calls(), 0);

        Flow on(true, status);
        EXPECT_EQ(on->continueSetup(), FlowResult::completed());
        EXPECT_EQ(on.item->enableCalls, 1);
    }
    Flow kept(true, Status::enabled);
    EXPECT_EQ(kept->continueSetup(), FlowResult::completed());
    EXPECT_EQ(kept.item->calls(), 0);
}

TEST(OnboardingFlow, AFailedChangeKeepsSetupOpenAndShowsWhy) {
    Flow refused(true);
    refused.item->failure = QStringLiteral("Read-only file system");
    EXPECT_EQ(refused->continueSetup(),
              FlowResult::loginFailed(QStringLiteral("Read-only file system")));
    EXPECT_FALSE(refused->completed());
    EXPECT_TRUE(refused->showsLoginStatus());
    EXPECT_FALSE(refused->isApplying());

    // Accepted, yet the status afterwards is not the wanted one: a failure without a message.
    Flow ignored(true);
    ignored.item->afterEnable = Status::notFound;
    EXPECT_EQ(ignored->continueSetup(), FlowResult::loginFailed(std::nullopt));
    EXPECT_TRUE(ignored->showsLoginStatus());
    // Tried again, it calls the service again.
    ignored.item->afterEnable = Status::enabled;
    EXPECT_EQ(ignored->continueSetup(), FlowResult::completed());
    EXPECT_EQ(ignored.item->enableCalls, 2);
}

TEST(OnboardingFlow, AfterFinishingARevokedPermissionMovesTheStepBackButSetupStaysDone) {
    Flow flow(true);
    ASSERT_EQ(flow->continueSetup(), FlowResult::completed());
    EXPECT_TRUE(flow->completedSteps().contains(Step::start));
    flow.permission = false;
    flow->refresh();
    EXPECT_EQ(flow->step(), Step::permission);
    EXPECT_FALSE(flow->completedSteps().contains(Step::start));
    EXPECT_FALSE(flow->completedSteps().contains(Step::permission));
    EXPECT_TRUE(flow->completed());
    EXPECT_EQ(flow->continueSetup(), FlowResult::blocked());
}

TEST(OnboardingFlow, TheLoginStatusShowsOnlyForAFailureOrAnHonestWait) {
    const struct {
        std::optional<FlowResult> result;
        Status status;
        bool shows;
    } cases[] = {
        {std::nullopt, Status::requiresApproval, false},
        {FlowResult::blocked(), Status::requiresApproval, false},
        {FlowResult::completed(), Status::enabled, false},
        {FlowResult::loginFailed(std::nullopt), Status::notRegistered, true},
        {FlowResult::loginFailed(QStringLiteral("x")), Status::enabled, true},
        {FlowResult::approvalRequired(), Status::requiresApproval, true},
        {FlowResult::approvalRequired(), Status::notFound, true},
        {FlowResult::approvalRequired(), Status::enabled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.status));
        Flow flow(true, c.status);
        flow->refresh();
        flow->result = c.result;
        EXPECT_EQ(flow->showsLoginStatus(), c.shows);
    }
}

} // namespace
} // namespace vistrel
