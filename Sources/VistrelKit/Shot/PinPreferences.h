#pragma once

#include "VistrelKit/Shot/ReferencePinState.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace vistrel {

class UserDefaults;

// The pin states of shot windows by document, kept across launches in one value of the user's
// settings ("reference.pins.v1"). A stored value this version cannot fully trust (too large,
// unreadable, of another version, holding an invalid entry) is left as it is and the store
// stays read-only for the run, so a newer version's pins are never overwritten. Main thread.
class PinPreferences {
public:
    static constexpr qsizetype maximumBytes = 1'048'576;
    static constexpr qsizetype maximumStates = 4096;

    explicit PinPreferences(std::shared_ptr<UserDefaults> defaults);

    static QString key();

    std::optional<ReferencePinState> state(const QUuid& id) const;
    bool isWritable() const { return m_writable; }
    // Holds as many documents as it may: a new one is refused.
    bool isFull() const { return m_states.size() >= maximumStates; }
    // Stores the state under the document and writes the whole value; false when refused
    // (read-only, an invalid opacity, the store full, the value too large).
    bool save(const ReferencePinState& state, const QUuid& id);
    // Forgets the states of every document but `kept` and writes the value when any went;
    // false when that write was refused (nothing is forgotten then).
    bool keepOnly(const QSet<QUuid>& kept);

    // The store's self-check over private settings, by check name: a round trip, a newer
    // version's value left as it is, invalid opacities refused, pin recovery giving input
    // back, and an unknown shot opaque and interactive.
    static std::map<QString, bool> verifyPrivateStore();

private:
    // Encodes and stores the states, then takes them; false when refused.
    bool write(QHash<QUuid, ReferencePinState> states);

    const std::shared_ptr<UserDefaults> m_defaults;
    QHash<QUuid, ReferencePinState> m_states;
    bool m_writable = true;
};

} // namespace vistrel
