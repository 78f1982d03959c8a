#include "ShotTestSupport.h"

#include "App/Shot/ShotPinKeeper.h"

#include "VistrelKit/Diagnostics/CapturingLogSink.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::FakeShotStore;
using testing::ShotFixture;

constexpr Rect shotRegion{200, 200, 300, 150};

// Settings whose pin store is full: one state for each of 4,096 documents.
struct FullPinStore {
    FullPinStore() {
        QStringList states;
        for (qsizetype index = 0; index < PinPreferences::maximumStates; ++index) {
            ids.push_back(QUuid::createUuid());
            states.append(QStringLiteral("\"%1\":{\"opacity\":0.6,\"locksFrame\":false,"
                                         "\"clickThrough\":false}")
                              .arg(ids.back().toString(QUuid::WithoutBraces).toUpper()));
        }
        EXPECT_TRUE(defaults->set(PinPreferences::key(), "{\"version\":1,\"states\":{" +
                                                             states.join(',').toUtf8() + "}}"));
    }

    // The documents of all but the last `removed` states.
    QSet<QUuid> storedBut(int removed) const {
        return QSet<QUuid>(ids.begin(), ids.end() - removed);
    }

    QByteArray storedBytes() const { return defaults->data(PinPreferences::key()).value(); }

    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    std::vector<QUuid> ids;
};

struct ShotPinKeeperTests : ::testing::Test {
    FullPinStore full;
    std::shared_ptr<PinPreferences> pins = std::make_shared<PinPreferences>(full.defaults);
    std::shared_ptr<FakeShotStore> store = std::make_shared<FakeShotStore>();
    QSet<QUuid> open;
    CapturingLogSink log;
    ShotPinKeeper keeper{pins, store, [this] { return open; }, log};

    const ReferencePinState pinned{0.35, true, false};
    const QUuid newShot = QUuid::createUuid();

    // Until the library has been asked `reads` times and the answer taken on the main thread.
    void settle(int reads = 1) {
        runUntil([&] { return store->storedIDReads >= reads; });
        runUntilComplete(ShotFixture::settled());
    }
};

TEST_F(ShotPinKeeperTests, AFullStoreForgetsTheRemovedShotsAndTakesTheNewOne) {
    store->alsoStored = full.storedBut(10);
    keeper.save(pinned, newShot);
    settle();

    EXPECT_EQ(pins->state(newShot), pinned);
    for (const QUuid& id : full.ids)
        EXPECT_EQ(pins->state(id).has_value(), store->alsoStored.contains(id));
    EXPECT_TRUE(
        full.storedBytes().contains(newShot.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ShotPinKeeperTests, OpenShotsAndTheWaitingOnesCountAsHeld) {
    // An open shot whose first checkpoint has not reached the library yet: of the last three
    // documents, two make room for the two new shots.
    open = {full.ids.back()};
    store->alsoStored = full.storedBut(3);
    const QUuid secondShot = QUuid::createUuid();
    keeper.save(pinned, newShot);
    keeper.save({0.85, false, true}, secondShot);
    keeper.save({0.15, true, true}, newShot);
    settle();

    EXPECT_EQ(store->storedIDReads, 1);
    EXPECT_EQ(pins->state(newShot), (ReferencePinState{0.15, true, true}));
    EXPECT_EQ(pins->state(secondShot), (ReferencePinState{0.85, false, true}));
    EXPECT_TRUE(pins->state(full.ids.back()).has_value());
    EXPECT_FALSE(pins->state(full.ids.end()[-2]).has_value());
    EXPECT_FALSE(pins->state(full.ids.end()[-3]).has_value());
}

TEST_F(ShotPinKeeperTests, AStoreStillFullIsLoggedOnceAndKeepsItsValue) {
    store->alsoStored = full.storedBut(0);
    const QByteArray before = full.storedBytes();
    keeper.save(pinned, newShot);
    settle();
    keeper.save(pinned, QUuid::createUuid());
    settle(2);

    EXPECT_FALSE(pins->state(newShot).has_value());
    EXPECT_EQ(full.storedBytes(), before);
    const std::vector<LogEntry> lines = log.entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, "Pins");
    EXPECT_EQ(lines[0].level, LogLevel::notice);
    // A changed state of a stored shot needs no room.
    keeper.save(pinned, full.ids.front());
    EXPECT_EQ(pins->state(full.ids.front()), pinned);
}

TEST_F(ShotPinKeeperTests, AnUnreadableLibraryForgetsNothing) {
    store->failStoredIDs = true;
    const QByteArray before = full.storedBytes();
    keeper.save(pinned, newShot);
    settle();

    EXPECT_EQ(full.storedBytes(), before);
    EXPECT_FALSE(pins->state(newShot).has_value());
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(ShotPinKeeperTests, RefusalsOtherThanRoomAskNothingOfTheLibrary) {
    keeper.save({0.1, false, false}, newShot);
    const std::shared_ptr<UserDefaults> future = UserDefaults::inMemory();
    ASSERT_TRUE(future->set(PinPreferences::key(), "{\"version\":999,\"states\":{}}"));
    ShotPinKeeper readOnly(
        std::make_shared<PinPreferences>(future), store, [] { return QSet<QUuid>(); }, log);
    readOnly.save(pinned, newShot);
    runUntilComplete(ShotFixture::settled());
    EXPECT_EQ(store->storedIDReads, 0);
    EXPECT_TRUE(log.entries().empty());
}

// The pin options a user gives a new shot at the limit come back with it at the next launch.
TEST(ShotWorkspacePins, ANewShotsPinSurvivesARelaunchWhenTheStoreWasFull) {
    FullPinStore full;
    const ReferencePinState pinned{0.35, true, true};
    std::shared_ptr<DocumentSession> session;
    {
        ShotFixture fixture(nullptr, full.defaults);
        fixture.store->alsoStored = full.storedBut(10);
        session = fixture.session();
        ShotController* shot = fixture.presentCapture(session, shotRegion);
        ASSERT_NE(shot, nullptr);
        shot->applyPinState(pinned, true);
        runUntil([&] { return fixture.pins->state(session->document().id).has_value(); });
    }
    ShotFixture relaunched(nullptr, full.defaults);
    ShotController* shot = relaunched.presentCapture(session, shotRegion);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pinState(), pinned);
    EXPECT_FALSE(relaunched.pins->state(full.ids.back()).has_value());
    EXPECT_TRUE(relaunched.pins->state(full.ids.front()).has_value());
}

} // namespace
} // namespace vistrel
