#include "VistrelKit/Shot/PinPreferences.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Foundation/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel {

namespace {

constexpr std::int64_t archiveVersion = 1;

using States = QHash<QUuid, ReferencePinState>;

// Null when the stored value is not a version 1 archive of valid states.
std::optional<States> decodedArchive(const QByteArray& bytes) {
    const auto json = JsonText::parse(bytes);
    if (!json) {
        return std::nullopt;
    }
    const auto states = decodeJson([&]() -> std::optional<States> {
        const Json& object = *json;
        if (readInt64(requiredField(object, "version")) != archiveVersion) {
            return std::nullopt;
        }
        const Json& entries = requiredField(object, "states");
        if (!entries.is_object() || qsizetype(entries.size()) > PinPreferences::maximumStates) {
            return std::nullopt;
        }
        States decoded;
        for (const auto& [key, value] : entries.items()) {
            const std::optional<QUuid> id = decodeUuid(key);
            const ReferencePinState state = ReferencePinState::fromJson(value);
            if (!id || !state.validated()) {
                return std::nullopt;
            }
            decoded.insert(*id, state);
        }
        return decoded;
    });
    if (!states) {
        return std::nullopt;
    }
    return *states;
}

std::optional<QByteArray> encodedArchive(const States& states) {
    Json entries = Json::object();
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        entries[encodeUuid(it.key())] = it.value().toJson();
    }
    const auto bytes = JsonText::serialize(Json{{"version", archiveVersion}, {"states", entries}});
    if (!bytes || bytes->size() > PinPreferences::maximumBytes) {
        return std::nullopt;
    }
    return *bytes;
}

} // namespace

PinPreferences::PinPreferences(std::shared_ptr<UserDefaults> defaults)
    : m_defaults(std::move(defaults)) {
    const std::optional<UserDefaultsValue> stored = m_defaults->value(key());
    if (!stored) {
        return;
    }
    const std::optional<QByteArray> bytes = m_defaults->data(key());
    std::optional<States> states =
        bytes && bytes->size() <= maximumBytes ? decodedArchive(*bytes) : std::nullopt;
    if (!states) {
        m_writable = false;
        return;
    }
    m_states = std::move(*states);
}

QString PinPreferences::key() {
    return QStringLiteral("reference.pins.v1");
}

std::optional<ReferencePinState> PinPreferences::state(const QUuid& id) const {
    const auto found = m_states.constFind(id);
    return found == m_states.constEnd() ? std::nullopt : std::optional(*found);
}

bool PinPreferences::save(const ReferencePinState& state, const QUuid& id) {
    if (!m_writable || !state.validated()) {
        return false;
    }
    const auto found = m_states.constFind(id);
    if (found != m_states.constEnd() && *found == state) {
        return true;
    }
    if (found == m_states.constEnd() && isFull()) {
        return false;
    }
    States next = m_states;
    next.insert(id, state);
    return write(std::move(next));
}

bool PinPreferences::keepOnly(const QSet<QUuid>& kept) {
    if (!m_writable) {
        return false;
    }
    States next = m_states;
    next.removeIf([&](const auto& entry) { return !kept.contains(entry.key()); });
    return next.size() == m_states.size() || write(std::move(next));
}

bool PinPreferences::write(States states) {
    const std::optional<QByteArray> bytes = encodedArchive(states);
    if (!bytes || !m_defaults->set(key(), UserDefaultsValue(*bytes))) {
        return false;
    }
    m_states = std::move(states);
    return true;
}

std::map<QString, bool> PinPreferences::verifyPrivateStore() {
    // Private settings that touch no file: nothing is left to remove afterwards.
    const std::shared_ptr<UserDefaults> suite = UserDefaults::inMemory();
    const QUuid shot = QUuid::createUuid();
    const ReferencePinState pinned{0.35, true, true};

    PinPreferences first(suite);
    const bool saved = first.save(pinned, shot);
    const PinPreferences second(suite);

    const QByteArray future = R"({"version":999,"states":{}})";
    const bool futureStored = bool(suite->set(key(), UserDefaultsValue(future)));
    PinPreferences third(suite);
    const bool futureOverwritten = third.save({1.0, false, false}, shot);

    const double invalidOpacities[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                                       0.1499, 1.0001};
    const bool invalidRejected =
        std::none_of(std::begin(invalidOpacities), std::end(invalidOpacities), [](double opacity) {
            return bool(ReferencePinState{opacity, false, false}.validated());
        });
    const ReferencePinState recovered = pinned.restoringInteraction();
    const std::optional<ReferencePinState> unknown = second.state(QUuid::createUuid());

    return {
        {QStringLiteral("pin_invalid_state_rejected"), invalidRejected},
        {QStringLiteral("pin_future_preferences_preserved"),
         futureStored && !futureOverwritten && suite->data(key()) == future},
        {QStringLiteral("pin_private_preferences_roundtrip"),
         saved && second.state(shot) == pinned},
        {QStringLiteral("pin_recovery_restores_input"),
         !recovered.clickThrough && !recovered.locksFrame},
        {QStringLiteral("pin_preferences_default_is_opaque_interactive"),
         !unknown || *unknown == ReferencePinState{}},
    };
}

} // namespace vistrel
