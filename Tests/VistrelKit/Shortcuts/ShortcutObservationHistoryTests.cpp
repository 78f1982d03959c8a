#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Shortcuts/ShortcutObservationHistory.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vistrel;

namespace {

QDateTime at(int seconds) {
    return QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, Qt::UTC);
}

SystemShortcutSnapshot displayOnly(bool enabled) {
    return {{{ShortcutChord::systemDisplay, enabled}}, true};
}

Json entryJson(const ShortcutObservationHistory& history, std::size_t index) {
    return encodeJson(history)["entries"][index];
}

Result<ShortcutObservationHistory, JsonError> decodeWithEntry(Json entry) {
    return decodeShortcutObservationHistory(
        Json{{"schemaVersion", 1}, {"entries", Json::array({std::move(entry)})}});
}

} // namespace

TEST(ShortcutObservationHistory, AnUnreadSnapshotAddsFiveUnknownEntries) {
    ShortcutObservationHistory history;
    EXPECT_TRUE(history.record({{}, false}, at(0)));
    ASSERT_EQ(history.entries.size(), 5u);
    for (const auto& entry : history.entries) {
        EXPECT_EQ(entry.firstObserved.state, SystemShortcutState::unknown);
        EXPECT_FALSE(entry.firstKnown);
        EXPECT_EQ(entry.changeCount, 0u);
    }
}

TEST(ShortcutObservationHistory, RecordsChangesAndKeepsTheFirstKnownState) {
    ShortcutObservationHistory history;
    history.record({{}, false}, at(0));
    EXPECT_TRUE(history.record(displayOnly(false), at(10)));
    const auto* display = history.entry(ShortcutChord::systemDisplay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->changeCount, 1u);
    EXPECT_EQ(display->lastChangedAt, at(10));
    EXPECT_EQ(display->firstKnown->state, SystemShortcutState::disabled);

    // The same reading again only moves the dates on: nothing worth saving.
    EXPECT_FALSE(history.record(displayOnly(false), at(20)));
    EXPECT_EQ(history.entry(ShortcutChord::systemDisplay)->current.observedAt, at(20));

    history.record(displayOnly(true), at(30));
    history.record(displayOnly(false), at(40));
    EXPECT_EQ(history.entry(ShortcutChord::systemDisplay)->changeCount, 3u);
    EXPECT_EQ(history.entry(ShortcutChord::systemDisplay)->firstKnown->observedAt, at(10));

    // An older reading changes nothing.
    EXPECT_FALSE(history.record(displayOnly(true), at(5)));
}

TEST(ShortcutObservationHistory, NonFiniteDatesAndSaturatedCountsAreSafe) {
    ShortcutObservationHistory history;
    EXPECT_FALSE(history.record(displayOnly(true), QDateTime()));
    EXPECT_TRUE(history.entries.empty());

    history.record(displayOnly(true), at(0));
    history.entries[0].changeCount = std::numeric_limits<std::uint64_t>::max();
    history.entries[0].lastChangedAt = at(0);
    history.record(displayOnly(false), at(5));
    EXPECT_EQ(history.entries[0].changeCount, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(history.entries[0].lastChangedAt, at(5));
}

TEST(ShortcutObservationHistoryCoding, RoundTripsWhatItRecords) {
    ShortcutObservationHistory history;
    history.record({{}, false}, at(0));
    history.record(displayOnly(true), at(3));
    const auto decoded = decodeShortcutObservationHistory(encodeJson(history));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, history);
}

TEST(ShortcutObservationHistoryCoding, RefusesHistoriesItWouldNotHaveWritten) {
    ShortcutObservationHistory history;
    history.record({{}, false}, at(0));
    history.record(displayOnly(true), at(3));
    const Json valid = entryJson(history, 0); // display: unknown, then enabled

    Json schema2 = encodeJson(history);
    schema2["schemaVersion"] = 2;
    EXPECT_FALSE(decodeShortcutObservationHistory(schema2));

    Json six = encodeJson(history);
    six["entries"].push_back(valid);
    EXPECT_FALSE(decodeShortcutObservationHistory(six));

    Json twice{{"schemaVersion", 1}, {"entries", Json::array({valid, valid})}};
    EXPECT_FALSE(decodeShortcutObservationHistory(twice));

    Json alternative = valid;
    alternative["chord"] = encodeJson(ShortcutChord::coexist);
    EXPECT_FALSE(decodeWithEntry(alternative));

    Json countWithoutChange = valid;
    countWithoutChange["changeCount"] = 0;
    EXPECT_FALSE(decodeWithEntry(countWithoutChange));

    Json knownWithoutFirstKnown = valid;
    knownWithoutFirstKnown.erase("firstKnown");
    EXPECT_FALSE(decodeWithEntry(knownWithoutFirstKnown));

    Json unknownFirstKnown = valid;
    unknownFirstKnown["firstKnown"]["state"] = "unknown";
    EXPECT_FALSE(decodeWithEntry(unknownFirstKnown));

    const auto empty =
        decodeShortcutObservationHistory(Json{{"schemaVersion", 1}, {"entries", Json::array()}});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
    EXPECT_TRUE(decodeWithEntry(valid));
}
