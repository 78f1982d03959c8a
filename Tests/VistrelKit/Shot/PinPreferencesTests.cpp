#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Shot/PinPreferences.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel {
namespace {

const QUuid shot = QUuid::fromString(QStringLiteral("6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8"));

QByteArray storedBytes(const UserDefaults& defaults) {
    return defaults.data(PinPreferences::key()).value_or(QByteArray());
}

TEST(PinPreferences, ASavedStateComesBackInTheNextRun) {
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    PinPreferences first(defaults);
    EXPECT_TRUE(first.isWritable());
    EXPECT_FALSE(first.state(shot).has_value());
    ASSERT_TRUE(first.save({0.35, true, true}, shot));

    EXPECT_EQ(storedBytes(*defaults),
              "{\"states\":{\"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8\":{\"clickThrough\":true,"
              "\"locksFrame\":true,\"opacity\":0.35}},\"version\":1}");
    const PinPreferences next(defaults);
    EXPECT_EQ(next.state(shot), (ReferencePinState{0.35, true, true}));
}

TEST(PinPreferences, AValueItCannotTrustIsLeftAsItIsAndNeverWritten) {
    const QByteArray tooLarge = "{\"version\":1,\"states\":{}," + QByteArray("\"x\":\"") +
                                QByteArray(PinPreferences::maximumBytes, 'a') + "\"}";
    const QByteArray stored[] = {
        "{\"version\":999,\"states\":{}}",
        "{\"version\":1}",
        "{\"version\":1,\"states\":{\"abc\":{\"opacity\":1,\"locksFrame\":false,"
        "\"clickThrough\":false}}}",
        "{\"version\":1,\"states\":{\"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8\":{\"opacity\":0.1,"
        "\"locksFrame\":false,\"clickThrough\":false}}}",
        "{\"version\":1,\"states\":{\"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8\":{\"opacity\":1}}}",
        "not json",
        tooLarge,
    };
    for (const QByteArray& bytes : stored) {
        SCOPED_TRACE(bytes.left(80).toStdString());
        const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
        ASSERT_TRUE(defaults->set(PinPreferences::key(), bytes));
        PinPreferences pins(defaults);
        EXPECT_FALSE(pins.isWritable());
        EXPECT_FALSE(pins.state(shot).has_value());
        EXPECT_FALSE(pins.save({1.0, false, false}, shot));
        EXPECT_EQ(storedBytes(*defaults), bytes);
    }
    const std::shared_ptr<UserDefaults> text = UserDefaults::inMemory();
    ASSERT_TRUE(text->set(PinPreferences::key(), "{}"));
    EXPECT_FALSE(PinPreferences(text).isWritable());
}

TEST(PinPreferences, AValueOfExactlyTheLimitIsReadAndOneByteMoreIsNot) {
    const QByteArray archive =
        "{\"version\":1,\"states\":{\"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8\":{\"opacity\":0.6,"
        "\"locksFrame\":true,\"clickThrough\":false}}}";
    // Blanks after the object are still JSON.
    const QByteArray atLimit =
        archive + QByteArray(PinPreferences::maximumBytes - archive.size(), ' ');
    ASSERT_EQ(atLimit.size(), 1'048'576);
    for (const QByteArray& bytes : {atLimit, atLimit + ' '}) {
        const bool fits = bytes.size() <= PinPreferences::maximumBytes;
        SCOPED_TRACE(bytes.size());
        const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
        ASSERT_TRUE(defaults->set(PinPreferences::key(), bytes));
        const PinPreferences pins(defaults);
        EXPECT_EQ(pins.isWritable(), fits);
        EXPECT_EQ(pins.state(shot),
                  fits ? std::optional(ReferencePinState{0.6, true, false}) : std::nullopt);
        EXPECT_EQ(storedBytes(*defaults), bytes);
    }
}

TEST(PinPreferences, RefusesOpacitiesOutsideTheRange) {
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    PinPreferences pins(defaults);
    const struct {
        double opacity;
        bool stored;
    } cases[] = {
        {0.15, true}, {1.0, true}, {0.1499, false}, {1.0001, false}, {std::nan(""), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        EXPECT_EQ(pins.save({c.opacity, false, false}, shot), c.stored);
    }
    EXPECT_EQ(pins.state(shot), (ReferencePinState{1.0, false, false}));
}

// A full archive is written here at once: filling it through saves rewrites it each time.
TEST(PinPreferences, AFullStoreTakesChangesButNoNewShots) {
    QStringList states;
    for (qsizetype index = 0; index < PinPreferences::maximumStates; ++index) {
        const QUuid id = index == 0 ? shot : QUuid::createUuid();
        states.append(QStringLiteral("\"%1\":{\"opacity\":0.6,\"locksFrame\":false,"
                                     "\"clickThrough\":false}")
                          .arg(id.toString(QUuid::WithoutBraces).toUpper()));
    }
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    ASSERT_TRUE(defaults->set(PinPreferences::key(),
                              "{\"version\":1,\"states\":{" + states.join(',').toUtf8() + "}}"));
    PinPreferences pins(defaults);
    ASSERT_TRUE(pins.isWritable());
    EXPECT_EQ(pins.state(shot), (ReferencePinState{0.6, false, false}));
    EXPECT_FALSE(pins.save({0.6, false, false}, QUuid::createUuid()));
    EXPECT_TRUE(pins.save({0.85, true, false}, shot));
    EXPECT_EQ(PinPreferences(defaults).state(shot), (ReferencePinState{0.85, true, false}));
}

TEST(PinPreferences, KeepingSomeDocumentsForgetsTheOthersInTheStoredValue) {
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    PinPreferences pins(defaults);
    const QUuid gone = QUuid::createUuid();
    ASSERT_TRUE(pins.save({0.6, true, false}, shot));
    ASSERT_TRUE(pins.save({0.35, false, true}, gone));
    int writes = 0;
    QObject::connect(defaults.get(), &UserDefaults::valueChanged, defaults.get(),
                     [&](const QString&) { ++writes; });
    EXPECT_TRUE(pins.keepOnly({shot, gone}));
    EXPECT_EQ(writes, 0);

    EXPECT_TRUE(pins.keepOnly({shot}));
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(pins.state(gone).has_value());
    const PinPreferences next(defaults);
    EXPECT_EQ(next.state(shot), (ReferencePinState{0.6, true, false}));
    EXPECT_FALSE(next.state(gone).has_value());

    // A value it cannot trust is never rewritten, not even to forget.
    const QByteArray future = "{\"version\":999,\"states\":{}}";
    ASSERT_TRUE(defaults->set(PinPreferences::key(), future));
    PinPreferences refused(defaults);
    EXPECT_FALSE(refused.keepOnly({}));
    EXPECT_EQ(storedBytes(*defaults), future);
}

TEST(PinPreferences, TheSelfCheckPassesEachOfItsChecks) {
    const std::map<QString, bool> checks = PinPreferences::verifyPrivateStore();
    for (const char* name : {"pin_invalid_state_rejected", "pin_future_preferences_preserved",
                             "pin_private_preferences_roundtrip", "pin_recovery_restores_input",
                             "pin_preferences_default_is_opaque_interactive"}) {
        ASSERT_TRUE(checks.contains(name)) << name;
        EXPECT_TRUE(checks.at(name)) << name;
    }
    EXPECT_EQ(checks.size(), 5u);
}

TEST(PinPreferences, AnUnchangedStateWritesNothing) {
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    PinPreferences pins(defaults);
    ASSERT_TRUE(pins.save({0.6, true, false}, shot));
    int writes = 0;
    QObject::connect(defaults.get(), &UserDefaults::valueChanged, defaults.get(),
                     [&](const QString&) { ++writes; });
    EXPECT_TRUE(pins.save({0.6, true, false}, shot));
    EXPECT_EQ(writes, 0);
}

} // namespace
} // namespace vistrel
