#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace vistrel {
namespace {

Task<int> doubled(int value) {
    if (value < 0)
        throw std::invalid_argument("negative");
    co_return value * 2;
}

Task<int> doubledPlusOne(int value) {
    co_return co_await doubled(value) + 1;
}

TEST(TaskTests, ValuesAndExceptionsPropagateThroughNestedTasks) {
    EXPECT_EQ(runUntilComplete(doubledPlusOne(20)), 41);
    EXPECT_THROW(runUntilComplete(doubledPlusOne(-1)), std::invalid_argument);
}

Task<void> setting(bool& flag) {
    flag = true;
    co_return;
}

TEST(TaskTests, StartsOnlyWhenAwaited) {
    bool ran = false;
    { const Task<void> unstarted = setting(ran); }
    EXPECT_FALSE(ran);

    Task<void> task = setting(ran);
    EXPECT_FALSE(ran);
    runUntilComplete(std::move(task));
    EXPECT_TRUE(ran);
}

Task<std::unique_ptr<int>> boxed(int value) {
    co_return std::make_unique<int>(value);
}

Task<int> unboxed() {
    const std::unique_ptr<int> box = co_await boxed(7);
    co_return *box;
}

TEST(TaskTests, MoveOnlyValuesPassBetweenTasks) {
    EXPECT_EQ(runUntilComplete(unboxed()), 7);
}

Task<int> one() {
    co_return 1;
}

Task<int> sumOfOnes(int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += co_await one();
    co_return sum;
}

TEST(TaskTests, LongChainsOfAwaitsKeepTheStackFlat) {
    // Each finished child hands control straight back to its caller; a resume per child
    // would nest one stack frame per await and overflow here.
    EXPECT_EQ(runUntilComplete(sumOfOnes(200'000)), 200'000);
}

Task<bool> isOnMainThreadAfterPoolWork() {
    co_await resumeOn(ThreadPool::shared());
    co_return isOnMainThread();
}

Task<std::pair<bool, bool>> threadsAroundChild() {
    const bool childOnMain = co_await isOnMainThreadAfterPoolWork();
    co_return std::pair(childOnMain, isOnMainThread());
}

TEST(TaskTests, CallerContinuesOnItsExecutorWhereverTheChildEnded) {
    const auto [childOnMain, callerOnMain] = runUntilComplete(threadsAroundChild());
    EXPECT_FALSE(childOnMain);
    EXPECT_TRUE(callerOnMain);
}

// Awaiting consumes a task: a second await of it would resume a finished frame.
template <class T>
concept AwaitableAsLvalue = requires(T& task) {
    task.operator co_await();
};
template <class T>
concept AwaitableAsRvalue = requires(T&& task) {
    std::move(task).operator co_await();
};
static_assert(!AwaitableAsLvalue<Task<int>> && AwaitableAsRvalue<Task<int>>);

} // namespace
} // namespace vistrel
