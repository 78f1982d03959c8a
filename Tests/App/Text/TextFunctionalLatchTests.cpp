#include "App/Text/TextFunctionalLatch.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vistrel {
namespace {

Task<QString> taken(std::shared_ptr<TextFunctionalLatch<QString>> latch) {
    co_return co_await latch->take();
}

// Notes -index when it starts waiting and index once the latch was entered.
Task<void> entered(std::shared_ptr<TextFunctionalLatch<QString>> latch, std::vector<int>& order,
                   int index) {
    order.push_back(-index);
    co_await latch->waitUntilEntered();
    order.push_back(index);
}

bool contains(const std::vector<int>& order, int index) {
    return std::find(order.begin(), order.end(), index) != order.end();
}

TEST(TextFunctionalLatch, AValueReleasedFirstIsKeptForEveryTake) {
    auto latch = std::make_shared<TextFunctionalLatch<QString>>();
    latch->release(QStringLiteral("first"));
    latch->release(QStringLiteral("second"));
    EXPECT_EQ(runUntilComplete(taken(latch)), QStringLiteral("second"));
    EXPECT_EQ(runUntilComplete(taken(latch)), QStringLiteral("second"));
}

TEST(TextFunctionalLatch, ATakeWaitsForItsValueAndTheNextOneWaitsAgain) {
    auto latch = std::make_shared<TextFunctionalLatch<QString>>();
    TaskScope scope(MainExecutor::shared());
    std::vector<int> order;
    const TaskHandle<void> early = scope.spawn(entered(latch, order, 1));
    const TaskHandle<void> later = scope.spawn(entered(latch, order, 2));
    runUntil([&] { return contains(order, -2); });
    EXPECT_EQ(order, (std::vector<int>{-1, -2}));

    const TaskHandle<QString> first = scope.spawn(taken(latch));
    runUntil([&] { return early.isFinished() && later.isFinished(); });
    EXPECT_EQ(order, (std::vector<int>{-1, -2, 1, 2}));
    EXPECT_FALSE(first.isFinished());
    // Once entered, a wait for it returns at once, also while the take is still waiting.
    runUntilComplete(entered(latch, order, 3));
    EXPECT_EQ(order.back(), 3);

    latch->release(QStringLiteral("handed"));
    EXPECT_EQ(runUntilComplete(first), QStringLiteral("handed"));
    // A value handed over is not kept: the next take waits for its own.
    const TaskHandle<QString> second = scope.spawn(taken(latch));
    latch->release(QStringLiteral("again"));
    EXPECT_EQ(runUntilComplete(second), QStringLiteral("again"));
}

TEST(TextFunctionalLatch, EntryIsToldAlsoWhenTheValueWasReleasedAhead) {
    auto latch = std::make_shared<TextFunctionalLatch<QString>>();
    latch->release(QStringLiteral("ahead"));
    TaskScope scope(MainExecutor::shared());
    std::vector<int> order;
    const TaskHandle<void> waiting = scope.spawn(entered(latch, order, 1));
    runUntil([&] { return contains(order, -1); });
    EXPECT_FALSE(waiting.isFinished());
    EXPECT_EQ(runUntilComplete(taken(latch)), QStringLiteral("ahead"));
    runUntil([&] { return waiting.isFinished(); });
    EXPECT_EQ(order, (std::vector<int>{-1, 1}));
}

} // namespace
} // namespace vistrel
