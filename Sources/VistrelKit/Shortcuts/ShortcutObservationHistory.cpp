#include "VistrelKit/Shortcuts/ShortcutObservationHistory.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace vistrel {

namespace {

constexpr char invalidHistory[] = "Unsupported or invalid exact-chord observation history";

bool isFiniteDate(const QDateTime& date) {
    return date.isValid() && std::isfinite(encodeDate(date));
}

// Recording one observation on an entry; true when more than the current date changed.
bool observe(ShortcutObservationHistory::Entry& entry,
             const ShortcutObservationHistory::Observation& observation) {
    if (observation.observedAt < entry.current.observedAt)
        return false;
    bool changed = false;
    if (observation.state != entry.current.state) {
        if (entry.changeCount < std::numeric_limits<std::uint64_t>::max())
            ++entry.changeCount;
        entry.lastChangedAt = observation.observedAt;
        changed = true;
    }
    if (!entry.firstKnown && observation.state != SystemShortcutState::unknown) {
        entry.firstKnown = observation;
        changed = true;
    }
    entry.current = observation;
    return changed;
}

Json encodeObservation(const ShortcutObservationHistory::Observation& observation) {
    return Json{{"state", rawValueJson(observation.state)},
                {"observedAt", encodeDate(observation.observedAt)}};
}

ShortcutObservationHistory::Observation decodeObservation(const Json& json) {
    if (!json.is_object())
        throw JsonDecodeError("an observation is an object");
    return {readRawValue<SystemShortcutState>(requiredField(json, "state")),
            readDate(requiredField(json, "observedAt"))};
}

bool between(const QDateTime& date, const QDateTime& first, const QDateTime& last) {
    return isFiniteDate(date) && first <= date && date <= last;
}

bool isAcceptable(const ShortcutObservationHistory::Entry& entry) {
    const auto& tracked = ShortcutObservationHistory::trackedChords();
    if (std::find(tracked.begin(), tracked.end(), entry.chord) == tracked.end())
        return false;
    const QDateTime& first = entry.firstObserved.observedAt;
    const QDateTime& current = entry.current.observedAt;
    if (!isFiniteDate(first) || !isFiniteDate(current) || first > current)
        return false;
    if (entry.firstKnown && (entry.firstKnown->state == SystemShortcutState::unknown ||
                             !between(entry.firstKnown->observedAt, first, current)))
        return false;
    if (entry.lastChangedAt ? !between(*entry.lastChangedAt, first, current)
                            : entry.changeCount != 0)
        return false;
    if (entry.current.state != SystemShortcutState::unknown && !entry.firstKnown)
        return false;
    if (entry.changeCount == 0 &&
        (entry.lastChangedAt || entry.current.state != entry.firstObserved.state))
        return false;
    if (entry.firstObserved.state != SystemShortcutState::unknown &&
        entry.firstKnown != entry.firstObserved)
        return false;
    return true;
}

} // namespace

const ShortcutObservationHistory::Entry*
ShortcutObservationHistory::entry(const ShortcutChord& chord) const {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& e) { return e.chord == chord; });
    return found == entries.end() ? nullptr : &*found;
}

bool ShortcutObservationHistory::record(const SystemShortcutSnapshot& snapshot,
                                        const QDateTime& date) {
    if (!isFiniteDate(date))
        return false;
    bool changed = false;
    for (const ShortcutChord& chord : trackedChords()) {
        const Observation observation{snapshot.state(chord), date};
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const Entry& e) { return e.chord == chord; });
        if (found != entries.end()) {
            changed = observe(*found, observation) || changed;
            continue;
        }
        Entry added{chord, observation, std::nullopt, observation, 0, std::nullopt};
        if (observation.state != SystemShortcutState::unknown)
            added.firstKnown = observation;
        entries.push_back(added);
        changed = true;
    }
    return changed;
}

Json encodeJson(const ShortcutObservationHistory& history) {
    Json entries = Json::array();
    for (const auto& entry : history.entries) {
        Json object{{"chord", encodeJson(entry.chord)},
                    {"firstObserved", encodeObservation(entry.firstObserved)},
                    {"current", encodeObservation(entry.current)},
                    {"changeCount", entry.changeCount}};
        if (entry.firstKnown)
            object["firstKnown"] = encodeObservation(*entry.firstKnown);
        if (entry.lastChangedAt)
            object["lastChangedAt"] = encodeDate(*entry.lastChangedAt);
        entries.push_back(std::move(object));
    }
    return Json{{"schemaVersion", history.schemaVersion}, {"entries", entries}};
}

Result<ShortcutObservationHistory, JsonError> decodeShortcutObservationHistory(const Json& json) {
    return decodeJson([&] {
        if (!json.is_object())
            throw JsonDecodeError("a history is an object");
        const std::int64_t schema = readInt64(requiredField(json, "schemaVersion"));
        const Json& list = requiredField(json, "entries");
        if (!list.is_array())
            throw JsonDecodeError("entries is an array");
        ShortcutObservationHistory history;
        for (const Json& item : list) {
            if (!item.is_object())
                throw JsonDecodeError("an entry is an object");
            ShortcutObservationHistory::Entry entry;
            entry.chord = decodeShortcutChord(requiredField(item, "chord"));
            entry.firstObserved = decodeObservation(requiredField(item, "firstObserved"));
            if (const Json* known = presentField(item, "firstKnown"))
                entry.firstKnown = decodeObservation(*known);
            entry.current = decodeObservation(requiredField(item, "current"));
            entry.changeCount = readUInt64(requiredField(item, "changeCount"));
            if (const Json* changed = presentField(item, "lastChangedAt"))
                entry.lastChangedAt = readDate(*changed);
            history.entries.push_back(std::move(entry));
        }
        std::set<ShortcutChord> chords;
        const bool accepted =
            schema == ShortcutObservationHistory::currentSchemaVersion &&
            history.entries.size() <= ShortcutObservationHistory::trackedChords().size() &&
            std::all_of(history.entries.begin(), history.entries.end(),
                        [&](const auto& entry) { return chords.insert(entry.chord).second; }) &&
            std::all_of(history.entries.begin(), history.entries.end(), isAcceptable);
        if (!accepted)
            throw JsonDecodeError(invalidHistory);
        return history;
    });
}

} // namespace vistrel
