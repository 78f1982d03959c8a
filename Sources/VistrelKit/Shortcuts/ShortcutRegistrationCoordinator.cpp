#include "VistrelKit/Shortcuts/ShortcutRegistrationCoordinator.h"

#include <algorithm>

namespace vistrel {

namespace {

bool isUnsafe(const ShortcutChord& chord, const SystemShortcutSnapshot& snapshot) {
    return chord.requiresSystemObservation() &&
           snapshot.state(chord) != SystemShortcutState::disabled;
}

} // namespace

ShortcutRegistrationCoordinator::ShortcutRegistrationCoordinator(ShortcutRegistry& registry)
    : m_registry(registry) {
}

void ShortcutRegistrationCoordinator::install(std::vector<Active> active) {
    m_active = std::move(active);
    m_profile.bindings.clear();
    for (const Active& registration : m_active)
        m_profile.bindings.push_back(registration.binding);
}

std::vector<std::uint32_t> ShortcutRegistrationCoordinator::pendingTokens() const {
    return {m_pendingCleanup.begin(), m_pendingCleanup.end()};
}

std::vector<std::uint32_t> ShortcutRegistrationCoordinator::retryCleanup() {
    for (const std::uint32_t token : pendingTokens()) {
        if (m_registry.unregister(token))
            m_pendingCleanup.erase(token);
    }
    return pendingTokens();
}

ShortcutRegistrationCoordinator::ApplyResult
ShortcutRegistrationCoordinator::apply(const ShortcutProfile& profile,
                                       const std::set<CaptureShortcutCommand>& supportedCommands) {
    if (auto invalid = profile.validate(supportedCommands)) {
        ApplyResult result;
        result.validationFailure = *invalid;
        return result;
    }
    retryCleanup();
    std::vector<Active> next;
    std::vector<std::uint32_t> registeredNow;
    for (const ShortcutBinding& binding : profile.bindings) {
        const auto current = std::find_if(m_active.begin(), m_active.end(), [&](const Active& a) {
            return a.binding.chord == binding.chord;
        });
        if (current != m_active.end()) {
            // A live registration belongs to its chord; only a new meaning resets its count.
            const bool sameMeaning =
                current->binding.id == binding.id && current->binding.command == binding.command;
            next.push_back({binding, current->token, sameMeaning ? current->received : 0});
            continue;
        }
        const auto registered = m_registry.registerChord(binding.chord);
        if (!registered) {
            m_pendingCleanup.insert(registeredNow.begin(), registeredNow.end());
            ApplyResult result;
            result.cleanupFailures = retryCleanup();
            result.failedBindingID = binding.id;
            result.registrationFailure = registered.error();
            return result;
        }
        registeredNow.push_back(*registered);
        next.push_back({binding, *registered, 0});
    }
    for (const Active& old : m_active) {
        const bool kept = std::any_of(next.begin(), next.end(),
                                      [&](const Active& a) { return a.token == old.token; });
        if (!kept)
            m_pendingCleanup.insert(old.token);
    }
    install(std::move(next));
    ApplyResult result;
    result.applied = true;
    result.cleanupFailures = retryCleanup();
    return result;
}

std::optional<CaptureShortcutCommand>
ShortcutRegistrationCoordinator::receive(std::uint32_t token) {
    for (Active& registration : m_active) {
        if (registration.token == token) {
            ++registration.received; // wraps at 2^64, as unsigned arithmetic does
            return registration.binding.command;
        }
    }
    return std::nullopt;
}

bool ShortcutRegistrationCoordinator::canRoute(std::uint32_t token,
                                               CaptureShortcutCommand command) const {
    return std::any_of(m_active.begin(), m_active.end(), [&](const Active& registration) {
        return registration.token == token && registration.binding.command == command;
    });
}

std::vector<ShortcutBindingStatus>
ShortcutRegistrationCoordinator::statuses(const SystemShortcutSnapshot& snapshot) const {
    std::vector<ShortcutBindingStatus> result;
    for (const Active& registration : m_active)
        result.push_back({registration.binding, true, registration.received,
                          snapshot.state(registration.binding.chord)});
    return result;
}

std::vector<std::uint32_t> ShortcutRegistrationCoordinator::unregisterAll() {
    for (const Active& registration : m_active)
        m_pendingCleanup.insert(registration.token);
    install({});
    return retryCleanup();
}

ShortcutRegistrationCoordinator::ReconcileResult ShortcutRegistrationCoordinator::reconcile(
    const ShortcutProfile& requested, const SystemShortcutSnapshot& snapshot,
    const std::set<CaptureShortcutCommand>& supportedCommands, bool independently) {
    ReconcileResult result;
    result.requestedProfile = requested;

    // Revocation comes first, whatever else the request holds: a revoked token stops routing at
    // once, whether or not its unregistration succeeds.
    std::vector<Active> kept;
    for (const Active& registration : m_active) {
        const bool revoke = !supportedCommands.contains(registration.binding.command) ||
                            isUnsafe(registration.binding.chord, snapshot);
        if (revoke) {
            result.revokedBindingIDs.push_back(registration.binding.id);
            m_pendingCleanup.insert(registration.token);
        } else {
            kept.push_back(registration);
        }
    }
    install(std::move(kept));
    retryCleanup();

    for (const ShortcutBinding& binding : requested.bindings) {
        if (isUnsafe(binding.chord, snapshot))
            result.blockedBindings.push_back({binding, snapshot.state(binding.chord)});
    }

    if (auto invalid = requested.validate(supportedCommands)) {
        result.effectiveProfile = m_profile;
        result.applyResult.validationFailure = *invalid;
        result.applyResult.cleanupFailures = pendingTokens();
        result.cleanupFailures = pendingTokens();
        return result;
    }

    ShortcutProfile effective;
    for (const ShortcutBinding& binding : requested.bindings) {
        const bool blocked =
            std::any_of(result.blockedBindings.begin(), result.blockedBindings.end(),
                        [&](const BlockedBinding& b) { return b.binding.id == binding.id; });
        if (!blocked)
            effective.bindings.push_back(binding);
    }

    if (!independently) {
        result.applyResult = apply(effective, supportedCommands);
    } else {
        auto hasID = [](const ShortcutProfile& profile, const QString& id) {
            return std::any_of(profile.bindings.begin(), profile.bindings.end(),
                               [&](const ShortcutBinding& b) { return b.id == id; });
        };
        ShortcutProfile retained;
        for (const ShortcutBinding& binding : m_profile.bindings) {
            if (hasID(effective, binding.id))
                retained.bindings.push_back(binding);
        }
        apply(retained, supportedCommands);

        std::optional<ApplyResult> firstFailure;
        for (const ShortcutBinding& binding : effective.bindings) {
            const auto& current = m_profile.bindings;
            if (std::find(current.begin(), current.end(), binding) != current.end())
                continue;
            ShortcutProfile step;
            for (const ShortcutBinding& other : current) {
                if (other.id != binding.id)
                    step.bindings.push_back(other);
            }
            step.bindings.push_back(binding);
            ApplyResult stepResult = apply(step, supportedCommands);
            if (!stepResult.applied && !firstFailure)
                firstFailure = std::move(stepResult);
        }
        result.applyResult = firstFailure ? *firstFailure : apply(effective, supportedCommands);
    }
    result.effectiveProfile = m_profile;
    result.cleanupFailures = pendingTokens();
    return result;
}

} // namespace vistrel
