#include "VistrelKit/Runtime/QtAwaiting.h"

#include "RuntimeTestSupport.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPromise>
#include <QStandardItemModel>
#include <QTimer>
#include <QtConcurrent>

#include <memory>
#include <stdexcept>
#include <thread>

namespace vistrel {
namespace {

TEST(QtAwaitingTests, FutureResultIsReturned) {
    EXPECT_EQ(runUntilComplete(resultOf(QtConcurrent::run([] { return 42; }))), 42);
    EXPECT_EQ(runUntilComplete(resultOf(QtFuture::makeReadyFuture(7))), 7);
}

TEST(QtAwaitingTests, FutureFinishedLaterOnAnotherThreadWakesTheTask) {
    QPromise<QString> promise;
    QFuture<QString> future = promise.future();
    promise.start();
    const auto handle = spawnDetached(MainExecutor::shared(), resultOf(future));

    std::thread([promise = std::move(promise)]() mutable {
        promise.addResult(QStringLiteral("done"));
        promise.finish();
    }).join();

    EXPECT_EQ(runUntilComplete(handle), "done");
}

TEST(QtAwaitingTests, FutureExceptionIsRethrown) {
    QPromise<int> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error("decoding failed")));
    promise.finish();
    EXPECT_THROW(runUntilComplete(resultOf(promise.future())), std::runtime_error);
}

TEST(QtAwaitingTests, FutureFinishedWithoutAResultIsRefused) {
    QPromise<int> promise;
    promise.start();
    promise.finish();
    EXPECT_THROW(runUntilComplete(resultOf(promise.future())), MissingResultError);
}

TEST(QtAwaitingTests, CancelledFutureEndsWithCancellationError) {
    QPromise<int> promise;
    promise.start();
    promise.future().cancel();
    promise.finish();
    EXPECT_THROW(runUntilComplete(resultOf(promise.future())), CancellationError);
}

TEST(QtAwaitingTests, CancelledWaiterEndsAtOnceWhileTheFutureRuns) {
    QPromise<int> promise;
    promise.start();
    const auto waiting = spawnDetached(MainExecutor::shared(), resultOf(promise.future()));
    spawnDetached(MainExecutor::shared(), testing::cancelling(waiting));

    EXPECT_THROW(runUntilComplete(waiting), CancellationError);
    promise.finish();
}

Task<bool> onMainAfterAwaitingFromThePool() {
    co_await resumeOn(ThreadPool::shared());
    const int value = co_await resultOf(QtConcurrent::run([] { return 1; }));
    co_return value == 1 && isOnMainThread();
}

TEST(QtAwaitingTests, AwaitingTaskContinuesOnItsOwnExecutor) {
    EXPECT_FALSE(runUntilComplete(onMainAfterAwaitingFromThePool()));
}

TEST(QtAwaitingTests, SignalArgumentsAreReturned) {
    QObject object;
    auto renamed = signalEmitted(&object, &QObject::objectNameChanged);
    object.setObjectName("shot");
    EXPECT_EQ(runUntilComplete(std::move(renamed)), "shot");

    QStandardItemModel model;
    model.appendRow(new QStandardItem("first"));
    auto inserted = signalEmitted(&model, &QStandardItemModel::rowsInserted);
    model.appendRow(new QStandardItem("second"));
    const auto [parent, first, last] = runUntilComplete(std::move(inserted));
    EXPECT_FALSE(parent.isValid());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);

    QTimer timer;
    timer.setSingleShot(true);
    auto timedOut = signalEmitted(&timer, &QTimer::timeout);
    timer.start(0);
    EXPECT_NO_THROW(runUntilComplete(std::move(timedOut)));
}

TEST(QtAwaitingTests, DestroyedSenderEndsTheWait) {
    auto object = std::make_unique<QObject>();
    auto renamed = signalEmitted(object.get(), &QObject::objectNameChanged);
    object.reset();
    EXPECT_THROW(runUntilComplete(std::move(renamed)), CancellationError);
}

} // namespace
} // namespace vistrel
