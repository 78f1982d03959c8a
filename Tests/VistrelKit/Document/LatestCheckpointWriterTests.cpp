#include "VistrelKit/Document/LatestCheckpointWriter.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vistrel {
namespace {

using Writer = LatestCheckpointWriter<QString>;

// Each write waits until the test finishes it by hand.
struct WriteLog {
    struct Write {
        QString value;
        ParkedContinuation<> finished;
    };
    std::vector<Write> writes;

    QStringList values() const {
        QStringList values;
        for (const Write& write : writes)
            values.push_back(write.value);
        return values;
    }
};

Task<void> parkedWrite(std::shared_ptr<WriteLog> log, QString value) {
    const ParkedContinuation<> finished;
    log->writes.push_back({std::move(value), finished});
    co_await finished;
}

class LatestCheckpointWriterTests : public ::testing::Test {
protected:
    LatestCheckpointWriterTests() {
        writer->setOnResult([this](const Writer::WriteResult& result) {
            events.push_back(result ? "written" : "failed");
        });
        writer->setOnIdle(
            [this] { events.push_back(writer->isWriting() ? "idle while writing" : "idle"); });
    }

    // Finishes every write still parked, so no drain outlives the test.
    void TearDown() override {
        runUntil([&] {
            for (const WriteLog::Write& write : log->writes)
                write.finished.resume();
            return !writer || !writer->isWriting();
        });
    }

    void waitForWrite(qsizetype count) {
        runUntil([&] { return log->writes.size() == std::size_t(count); });
    }

    void succeed(qsizetype index) { log->writes.at(index).finished.resume(); }
    void fail(qsizetype index) {
        log->writes.at(index).finished.resumeThrowing(
            std::make_exception_ptr(std::runtime_error("disk full")));
    }

    std::shared_ptr<WriteLog> log = std::make_shared<WriteLog>();
    std::optional<Writer> writer{
        std::in_place, [log = log](QString value) { return parkedWrite(log, std::move(value)); }};
    QStringList events;
};

TEST_F(LatestCheckpointWriterTests, ValuesSubmittedDuringAWriteCoalesceToTheNewest) {
    const TaskHandle<bool> first = writer->submit("a");
    EXPECT_TRUE(writer->isWriting());
    waitForWrite(1);
    EXPECT_FALSE(writer->hasPendingValue());

    const TaskHandle<bool> second = writer->submit("b");
    const TaskHandle<bool> third = writer->submit("c");
    EXPECT_TRUE(writer->hasPendingValue());
    succeed(0);
    waitForWrite(2);
    // The first drain writes "c" too, so it has not ended.
    EXPECT_FALSE(first.isFinished());
    EXPECT_FALSE(writer->hasPendingValue());

    succeed(1);
    EXPECT_TRUE(runUntilComplete(first));
    EXPECT_TRUE(second.isFinished());
    EXPECT_TRUE(third.isFinished());
    EXPECT_EQ(log->values().join(' ').toStdString(), "a c");
    EXPECT_EQ(writer->startedCount(), 2);
    EXPECT_EQ(events.join(' ').toStdString(), "written written idle");
}

TEST_F(LatestCheckpointWriterTests, AFailedWriteIsReportedNotRetriedAndFailsOnlyItsDrain) {
    const TaskHandle<bool> failing = writer->submit("a");
    waitForWrite(1);
    writer->submit("b");
    fail(0);
    waitForWrite(2);
    succeed(1);
    EXPECT_FALSE(runUntilComplete(failing));

    const TaskHandle<bool> next = writer->submit("c");
    waitForWrite(3);
    succeed(2);
    EXPECT_TRUE(runUntilComplete(next));

    EXPECT_EQ(log->values().join(' ').toStdString(), "a b c");
    EXPECT_EQ(events.join(' ').toStdString(), "failed written idle written idle");
}

TEST_F(LatestCheckpointWriterTests, SubmittingBeforeTheDrainStartsWritesOnlyTheLastValue) {
    const TaskHandle<bool> drain = writer->submit("a");
    writer->submit("b");
    waitForWrite(1);
    succeed(0);
    EXPECT_TRUE(runUntilComplete(drain));

    EXPECT_EQ(log->values().join(' ').toStdString(), "b");
    EXPECT_EQ(writer->startedCount(), 1);
}

Task<bool> waitingUntilIdle(const Writer& writer, QStringList& events) {
    const bool ok = co_await writer.waitUntilIdle();
    events.push_back("waited");
    co_return ok;
}

TEST_F(LatestCheckpointWriterTests, WaitUntilIdleAlsoWaitsForADrainStartedJustAfterTheLastOne) {
    EXPECT_TRUE(runUntilComplete(waitingUntilIdle(*writer, events)));
    events.clear();

    // Resubmitting as the first drain ends starts a second one before the waiter goes on.
    bool resubmitted = false;
    writer->setOnIdle([&] {
        events.push_back("idle");
        if (!std::exchange(resubmitted, true))
            writer->submit("retry");
    });
    writer->submit("a");
    waitForWrite(1);
    const auto waiter = spawnDetached(MainExecutor::shared(), waitingUntilIdle(*writer, events));
    fail(0);
    waitForWrite(2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(waiter.isFinished());

    succeed(1);
    // The first drain failed, so the combined flag is false.
    EXPECT_FALSE(runUntilComplete(waiter));
    EXPECT_EQ(events.join(' ').toStdString(), "failed idle written idle waited");
}

TEST_F(LatestCheckpointWriterTests, AWriterThatGoesAwayFinishesWhatItWasGiven) {
    const TaskHandle<bool> drain = writer->submit("a");
    waitForWrite(1);
    writer->submit("b");
    writer->setOnIdle({});
    writer.reset();

    succeed(0);
    waitForWrite(2);
    succeed(1);
    EXPECT_TRUE(runUntilComplete(drain));
    EXPECT_EQ(log->values().join(' ').toStdString(), "a b");
    EXPECT_EQ(events.join(' ').toStdString(), "written written");
}

Task<void> backgroundWrite(QString) {
    co_await resumeOn(ThreadPool::shared());
}

TEST(LatestCheckpointWriterThreadTests, CallbacksRunOnTheMainThreadAfterABackgroundWrite) {
    Writer writer(backgroundWrite);
    std::vector<bool> onMainThread;
    writer.setOnResult([&](const auto&) { onMainThread.push_back(isOnMainThread()); });
    writer.setOnIdle([&] { onMainThread.push_back(isOnMainThread()); });

    EXPECT_TRUE(runUntilComplete(writer.submit("a")));
    EXPECT_EQ(onMainThread, std::vector<bool>({true, true}));
}

} // namespace
} // namespace vistrel
