#include "VistrelKit/Automation/AutomationCommandRouter.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vistrel {
namespace {

using Action = AutomationRequest::Action;
using Status = AutomationResponse::Status;

AutomationRequest request(Action action) {
    AutomationRequest made;
    made.id = QUuid::createUuid();
    made.action = action;
    if (action == Action::capture)
        made.captureMode = AutomationRequest::CaptureMode::region;
    return made;
}

// A handler that counts its calls, answers completed, and parks captures until released.
struct FakeHandler {
    std::vector<AutomationRequest> calls;
    std::optional<ParkedContinuation<>> parkedCapture;
    std::function<AutomationResponse(const AutomationRequest&)> answer =
        [](const AutomationRequest& r) {
            return AutomationResponse(r.id, Status::completed, L10n::automationCompleted());
        };

    AutomationCommandRouter::Handler handler() {
        return [this](AutomationRequest r) { return handle(std::move(r)); };
    }

    Task<AutomationResponse> handle(AutomationRequest r) {
        calls.push_back(r);
        if (r.action == Action::capture && parkedCapture)
            co_await parkedCapture->untilResumedOrCancelled();
        co_return answer(r);
    }
};

class AutomationCommandRouterTests : public ::testing::Test {
protected:
    FakeHandler fake;
    AutomationCommandRouter router{fake.handler()};

    AutomationResponse run(const AutomationRequest& r) {
        return runUntilComplete(router.execute(r));
    }
    TaskHandle<AutomationResponse> start(const AutomationRequest& r) {
        auto handle = spawnDetached(MainExecutor::shared(), router.execute(r));
        runUntil([&] { return router.isRunning() || handle.isFinished(); });
        return handle;
    }
};

TEST_F(AutomationCommandRouterTests, InvalidRequestsAreRefusedEveryTimeAndNeverReachTheHandler) {
    AutomationRequest late = request(Action::capture);
    late.delaySeconds = 3;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const AutomationResponse answer = run(late);
        EXPECT_EQ(answer.status, Status::failed);
        EXPECT_EQ(answer.message, L10n::automationInvalid());
        EXPECT_FALSE(answer.replayed);
    }
    AutomationRequest huge = request(Action::capture);
    huge.regionPreset = CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, 32769, 1};
    EXPECT_EQ(run(huge).message, L10n::invalidDocument());
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(AutomationCommandRouterTests, ARepeatReplaysAndTheSameIdWithOtherContentFails) {
    const AutomationRequest library = request(Action::library);
    const AutomationResponse first = run(library);
    EXPECT_EQ(first.status, Status::completed);
    EXPECT_FALSE(first.replayed);
    const AutomationResponse again = run(library);
    EXPECT_TRUE(again.replayed);
    AutomationResponse unmarked = again;
    unmarked.replayed = false;
    EXPECT_EQ(unmarked, first);
    EXPECT_EQ(fake.calls.size(), 1u);

    AutomationRequest other = library;
    other.action = Action::exportDialog;
    const AutomationResponse clash = run(other);
    EXPECT_EQ(clash.status, Status::failed);
    EXPECT_EQ(clash.message, L10n::automationInvalid());
    EXPECT_EQ(fake.calls.size(), 1u);
    // The remembered answer stays.
    EXPECT_TRUE(run(library).replayed);
}

TEST_F(AutomationCommandRouterTests, DuringACaptureOnlyACancelGetsThrough) {
    fake.parkedCapture.emplace();
    const AutomationRequest capture = request(Action::capture);
    const auto running = start(capture);
    ASSERT_TRUE(router.isRunning());

    const AutomationResponse repeat = run(capture);
    EXPECT_EQ(repeat.status, Status::inProgress);
    EXPECT_EQ(repeat.message, L10n::automationBusy());
    const AutomationResponse library = run(request(Action::library));
    EXPECT_EQ(library.status, Status::failed);
    EXPECT_EQ(library.message, L10n::automationBusy());
    const AutomationResponse cancel = run(request(Action::cancelCapture));
    EXPECT_EQ(cancel.status, Status::completed);
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[1].action, Action::cancelCapture);

    fake.parkedCapture->resume();
    EXPECT_EQ(runUntilComplete(running).status, Status::completed);
    EXPECT_FALSE(router.isRunning());
    // Refused while busy means not remembered: the library request runs now.
    EXPECT_EQ(run(request(Action::library)).status, Status::completed);
}

TEST_F(AutomationCommandRouterTests, HandlerErrorsBecomeFailuresThatRunAgain) {
    fake.answer = [](const AutomationRequest&) -> AutomationResponse {
        throw AutomationError(AutomationFailure::noImage);
    };
    const AutomationRequest text = request(Action::recognizeText);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const AutomationResponse answer = run(text);
        EXPECT_EQ(answer.status, Status::failed);
        EXPECT_EQ(answer.message, L10n::automationNoImage());
    }
    EXPECT_EQ(fake.calls.size(), 2u);

    fake.answer = [](const AutomationRequest&) -> AutomationResponse {
        throw std::runtime_error("disk full");
    };
    EXPECT_EQ(run(request(Action::library)).message, QStringLiteral("disk full"));
    // A cancel's own error is answered too, without a task.
    EXPECT_EQ(run(request(Action::cancelCapture)).message, QStringLiteral("disk full"));
}

TEST_F(AutomationCommandRouterTests, CancellingTheCallerCancelsTheCommand) {
    fake.parkedCapture.emplace();
    const auto running = start(request(Action::capture));
    running.cancel();
    const AutomationResponse answer = runUntilComplete(running.valueOnceEnded());
    EXPECT_EQ(answer.status, Status::cancelled);
    EXPECT_EQ(answer.message, L10n::cancel());
    EXPECT_FALSE(router.isRunning());
}

TEST_F(AutomationCommandRouterTests, ResponsesOutsideTheLimitsFailAndAreNotRemembered) {
    using Mutation = std::function<void(AutomationResponse&)>;
    const std::vector<std::pair<Mutation, bool>> cases{
        {[](AutomationResponse& r) { r.version = 2; }, false},
        {[](AutomationResponse& r) { r.requestID = QUuid::createUuid(); }, false},
        {[](AutomationResponse& r) { r.documentIDs = std::vector<QUuid>(65); }, false},
        {[](AutomationResponse& r) { r.text = QString(1'048'577, u'x'); }, false},
        {[](AutomationResponse& r) { r.documentIDs = std::vector<QUuid>(64); }, true},
        {[](AutomationResponse& r) { r.text = QString(1'048'576, u'x'); }, true},
        // Three bytes a letter: fewer letters than the limit, more bytes.
        {[](AutomationResponse& r) { r.text = QString(349'526, QChar(0xD55C)); }, false},
    };
    for (const auto& [mutate, passes] : cases) {
        fake.answer = [&mutate](const AutomationRequest& r) {
            AutomationResponse response(r.id, Status::completed, {});
            mutate(response);
            return response;
        };
        const AutomationRequest library = request(Action::library);
        const std::size_t callsBefore = fake.calls.size();
        const AutomationResponse answer = run(library);
        EXPECT_EQ(answer.status == Status::completed, passes);
        if (!passes) {
            EXPECT_EQ(answer.message, L10n::automationInvalid());
        }
        // Only an accepted answer is replayed; a refused one runs the handler again.
        (void)run(library);
        EXPECT_EQ(fake.calls.size(), callsBefore + (passes ? 1u : 2u));
    }
}

TEST_F(AutomationCommandRouterTests, OnlyTheLatestSixtyFourAnswersAreRemembered) {
    std::vector<AutomationRequest> sent;
    for (int index = 0; index < 65; ++index) {
        sent.push_back(request(Action::library));
        (void)run(sent.back());
    }
    EXPECT_TRUE(run(sent[1]).replayed);
    EXPECT_EQ(fake.calls.size(), 65u);
    EXPECT_FALSE(run(sent[0]).replayed);
    EXPECT_EQ(fake.calls.size(), 66u);
    // A replay moved nothing: the second was the oldest and made room for the first.
    EXPECT_FALSE(run(sent[1]).replayed);
}

TEST_F(AutomationCommandRouterTests, CancelledAndFailedAnswersAreNotRemembered) {
    fake.answer = [](const AutomationRequest& r) {
        return AutomationResponse(r.id, Status::cancelled, L10n::cancel());
    };
    const AutomationRequest copy = request(Action::copyImage);
    (void)run(copy);
    EXPECT_FALSE(run(copy).replayed);
    EXPECT_EQ(fake.calls.size(), 2u);
}

TEST_F(AutomationCommandRouterTests, WaitUntilIdleAfterRetireEndsWithTheCommand) {
    runUntilComplete(router.waitUntilIdle());

    fake.parkedCapture.emplace();
    const auto running = start(request(Action::capture));
    router.retire();
    const auto idle = spawnDetached(MainExecutor::shared(), router.waitUntilIdle());
    runUntilComplete(idle);
    EXPECT_FALSE(fake.parkedCapture->isParked());
    EXPECT_EQ(runUntilComplete(running).status, Status::cancelled);
    // Requests after retire are served as before.
    EXPECT_EQ(run(request(Action::library)).status, Status::completed);
}

} // namespace
} // namespace vistrel
