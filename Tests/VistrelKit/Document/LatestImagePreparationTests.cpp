#include "VistrelKit/Document/LatestImagePreparation.h"

#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vistrel {
namespace {

using Preparation = LatestImagePreparation<QString, QString>;

// Holds each preparation on its pool thread until the test releases it. "broken" throws.
class PreparationGate {
public:
    QString prepare(const QString& input) {
        std::unique_lock lock(m_mutex);
        m_started.push_back(input);
        m_held = input;
        m_changed.wait(lock, [&] { return m_releases > 0 || m_isOpen; });
        if (!m_isOpen)
            --m_releases;
        m_held.reset();
        m_cancelledOnReturn.push_back(isCancelled());
        if (input == "broken")
            throw std::runtime_error("unreadable");
        return input.toUpper();
    }

    bool isHolding(const QString& input) const {
        const std::lock_guard lock(m_mutex);
        return m_held == input;
    }

    void release() {
        const std::lock_guard lock(m_mutex);
        ++m_releases;
        m_changed.notify_all();
    }

    // Lets every preparation through from now on.
    void open() {
        const std::lock_guard lock(m_mutex);
        m_isOpen = true;
        m_changed.notify_all();
    }

    QStringList started() const {
        const std::lock_guard lock(m_mutex);
        return m_started;
    }

    // Whether each preparation that returned saw its worker cancelled, in order.
    std::vector<bool> cancelledOnReturn() const {
        const std::lock_guard lock(m_mutex);
        return m_cancelledOnReturn;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<QString> m_held;
    int m_releases = 0;
    bool m_isOpen = false;
    QStringList m_started;
    std::vector<bool> m_cancelledOnReturn;
};

class LatestImagePreparationTests : public ::testing::Test {
protected:
    LatestImagePreparationTests() {
        preparation->setOnResult(
            [this](const QString& input, const Preparation::PreparationResult& result) {
                if (result)
                    delivered.push_back(input + "=" + *result);
                else
                    delivered.push_back(input + "=" + failureText(result.error()));
            });
    }

    // Every test ends with the gate open and the drain gone, so no worker outlives it.
    void TearDown() override {
        gate->open();
        if (preparation)
            runUntilComplete(preparation->waitUntilIdle());
    }

    static QString failureText(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            return QString::fromUtf8(thrown.what());
        }
    }

    void holdUntilPreparing(const QString& input) {
        runUntil([&] { return gate->isHolding(input); });
    }

    void releaseAndWaitUntilIdle() {
        gate->open();
        runUntilComplete(preparation->waitUntilIdle());
    }

    // The preparation function owns the gate, so a worker that outlives the object still finds it.
    std::shared_ptr<PreparationGate> gate = std::make_shared<PreparationGate>();
    std::optional<Preparation> preparation{
        std::in_place, [gate = gate](const QString& input) { return gate->prepare(input); }};
    QStringList delivered;
};

TEST_F(LatestImagePreparationTests, DeliversEachAcceptedRequestAndCachesNothing) {
    preparation->request("a");
    EXPECT_TRUE(preparation->isPreparing());
    holdUntilPreparing("a");
    gate->release();
    runUntil([&] { return !delivered.isEmpty(); });
    EXPECT_FALSE(preparation->isPreparing());

    preparation->request("a");
    releaseAndWaitUntilIdle();

    EXPECT_EQ(delivered.join(' ').toStdString(), "a=A a=A");
    EXPECT_EQ(gate->started().join(' ').toStdString(), "a a");
    EXPECT_EQ(preparation->startedCount(), 2);
}

TEST_F(LatestImagePreparationTests, RequestingTheAwaitedInputAgainChangesNothing) {
    preparation->request("a");
    preparation->request("a"); // still waiting to start
    holdUntilPreparing("a");
    preparation->request("a"); // running
    releaseAndWaitUntilIdle();

    EXPECT_EQ(gate->started().join(' ').toStdString(), "a");
    EXPECT_EQ(delivered.join(' ').toStdString(), "a=A");
    EXPECT_EQ(gate->cancelledOnReturn(), std::vector<bool>({false}));
}

TEST_F(LatestImagePreparationTests, NewerRequestsCancelTheRunningOneAndReplaceTheWaitingOne) {
    preparation->request("a");
    holdUntilPreparing("a");
    preparation->request("b");
    preparation->request("c");
    EXPECT_TRUE(preparation->isPreparing());
    releaseAndWaitUntilIdle();

    EXPECT_EQ(gate->started().join(' ').toStdString(), "a c");
    EXPECT_EQ(gate->cancelledOnReturn(), std::vector<bool>({true, false}));
    EXPECT_EQ(delivered.join(' ').toStdString(), "c=C");
    EXPECT_EQ(preparation->startedCount(), 2);
}

TEST_F(LatestImagePreparationTests, ErrorsOfThePreparationAreDeliveredAsFailures) {
    preparation->request("broken");
    holdUntilPreparing("broken");
    preparation->request("a");
    preparation->request("broken"); // replaces the waiting "a"
    releaseAndWaitUntilIdle();

    EXPECT_EQ(gate->started().join(' ').toStdString(), "broken broken");
    EXPECT_EQ(delivered.join(' ').toStdString(), "broken=unreadable");
}

TEST_F(LatestImagePreparationTests, CancelDropsTheRunningResultAndAcceptsTheSameInputAgain) {
    preparation->request("a");
    holdUntilPreparing("a");
    preparation->cancel();
    EXPECT_FALSE(preparation->isPreparing());

    // Accepted although the cancelled preparation of "a" has not returned yet.
    preparation->request("a");
    EXPECT_TRUE(preparation->isPreparing());
    gate->release();
    runUntil([&] { return gate->started().size() == 2; });
    EXPECT_TRUE(delivered.isEmpty());
    releaseAndWaitUntilIdle();

    EXPECT_EQ(gate->cancelledOnReturn(), std::vector<bool>({true, false}));
    EXPECT_EQ(delivered.join(' ').toStdString(), "a=A");
}

TEST_F(LatestImagePreparationTests, CancelWithoutARequestAfterwardsDeliversNothing) {
    preparation->request("a");
    holdUntilPreparing("a");
    preparation->request("b");
    preparation->cancel();
    releaseAndWaitUntilIdle();

    EXPECT_EQ(gate->started().join(' ').toStdString(), "a");
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_FALSE(preparation->isPreparing());
}

Task<void> waitingUntilIdle(const Preparation& preparation, QStringList& log) {
    co_await preparation.waitUntilIdle();
    log.push_back("idle");
}

TEST_F(LatestImagePreparationTests, WaitUntilIdleEndsAfterTheLastDeliveryOfTheRunningDrain) {
    QStringList log;
    runUntilComplete(waitingUntilIdle(*preparation, log));
    EXPECT_EQ(log.join(' ').toStdString(), "idle");
    log.clear();

    preparation->setOnResult([&](const QString& input, const auto&) { log.push_back(input); });
    preparation->request("a");
    holdUntilPreparing("a");
    const auto waiter = spawnDetached(MainExecutor::shared(), waitingUntilIdle(*preparation, log));
    preparation->request("b"); // carried by the same drain
    gate->release();
    holdUntilPreparing("b");
    QCoreApplication::processEvents();
    EXPECT_FALSE(waiter.isFinished());

    gate->release();
    runUntilComplete(waiter);
    EXPECT_EQ(log.join(' ').toStdString(), "b idle");
}

TEST_F(LatestImagePreparationTests, GoingAwayWhilePreparingCancelsAndDeliversNothing) {
    preparation->request("a");
    holdUntilPreparing("a");
    Task<void> drainEnded = preparation->waitUntilIdle();
    preparation.reset();

    gate->open();
    runUntilComplete(std::move(drainEnded));

    EXPECT_EQ(gate->started().join(' ').toStdString(), "a");
    EXPECT_EQ(gate->cancelledOnReturn(), std::vector<bool>({true}));
    EXPECT_TRUE(delivered.isEmpty());
}

} // namespace
} // namespace vistrel
