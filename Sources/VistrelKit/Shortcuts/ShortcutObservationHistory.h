#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Shortcuts/ShortcutChord.h"
#include "VistrelKit/Shortcuts/SystemShortcutSnapshot.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel {

// What the application has seen of the desktop's five screenshot chords over time, so that the
// state each had before we took it over survives restarts.
struct ShortcutObservationHistory {
    struct Observation {
        SystemShortcutState state = SystemShortcutState::unknown;
        QDateTime observedAt;
        bool operator==(const Observation&) const = default;
    };

    struct Entry {
        ShortcutChord chord;
        Observation firstObserved;
        // The first observation whose state was known.
        std::optional<Observation> firstKnown;
        Observation current;
        // Saturates at the largest value.
        std::uint64_t changeCount = 0;
        std::optional<QDateTime> lastChangedAt;
        bool operator==(const Entry&) const = default;
    };

    static constexpr int currentSchemaVersion = 1;
    int schemaVersion = currentSchemaVersion;
    std::vector<Entry> entries;

    static const std::vector<ShortcutChord>& trackedChords() {
        return ShortcutChord::screenshotGroup();
    }

    const Entry* entry(const ShortcutChord& chord) const;
    // True when the history changed in a way worth saving (not when only dates moved on).
    bool record(const SystemShortcutSnapshot& snapshot, const QDateTime& date);

    bool operator==(const ShortcutObservationHistory&) const = default;
};

Json encodeJson(const ShortcutObservationHistory& history);
// Refuses, as a whole, any history this program would not have written.
Result<ShortcutObservationHistory, JsonError> decodeShortcutObservationHistory(const Json& json);

} // namespace vistrel
