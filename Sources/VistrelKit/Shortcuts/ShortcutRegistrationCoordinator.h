#pragma once

#include "VistrelKit/Shortcuts/ShortcutBindingStatus.h"
#include "VistrelKit/Shortcuts/ShortcutProfile.h"
#include "VistrelKit/Shortcuts/ShortcutRegistry.h"
#include "VistrelKit/Shortcuts/SystemShortcutSnapshot.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace vistrel {

// Turns a requested profile into live registrations on a registry, safely: it never holds a
// desktop screenshot chord unless the desktop's own binding for it is known to be off, routes
// events only through live registrations, and a change it cannot carry out leaves the working
// registrations in place. One thread at a time; the registry is called synchronously.
class ShortcutRegistrationCoordinator {
public:
    struct BlockedBinding {
        ShortcutBinding binding;
        SystemShortcutState state = SystemShortcutState::unknown;
        bool operator==(const BlockedBinding&) const = default;
    };

    struct ApplyResult {
        bool applied = false;
        std::optional<QString> failedBindingID;
        std::optional<ShortcutRegistrationFailure> registrationFailure;
        std::optional<ShortcutProfile::ValidationError> validationFailure;
        std::vector<std::uint32_t> cleanupFailures;
        // Never filled here: blocking is reported by reconcile().
        std::optional<QString> blockedSystemBindingID;
        std::optional<SystemShortcutState> blockedSystemState;
        bool operator==(const ApplyResult&) const = default;
    };

    struct ReconcileResult {
        ShortcutProfile requestedProfile;
        ShortcutProfile effectiveProfile;
        ApplyResult applyResult;
        std::vector<BlockedBinding> blockedBindings;
        std::vector<QString> revokedBindingIDs;
        // Tokens still waiting for their unregistration, ascending.
        std::vector<std::uint32_t> cleanupFailures;

        bool fullyApplied() const {
            return applyResult.applied && blockedBindings.empty() && cleanupFailures.empty() &&
                   effectiveProfile == requestedProfile;
        }
        bool operator==(const ReconcileResult&) const = default;
    };

    explicit ShortcutRegistrationCoordinator(ShortcutRegistry& registry);

    const ShortcutProfile& profile() const { return m_profile; }

    ReconcileResult reconcile(const ShortcutProfile& requested,
                              const SystemShortcutSnapshot& snapshot,
                              const std::set<CaptureShortcutCommand>& supportedCommands,
                              bool independently);
    // All or nothing, without looking at the desktop's bindings.
    ApplyResult apply(const ShortcutProfile& profile,
                      const std::set<CaptureShortcutCommand>& supportedCommands);
    // The command of the live registration holding the token, counting the event.
    std::optional<CaptureShortcutCommand> receive(std::uint32_t token);
    bool canRoute(std::uint32_t token, CaptureShortcutCommand command) const;
    std::vector<ShortcutBindingStatus> statuses(const SystemShortcutSnapshot& snapshot) const;
    // Each returns the tokens still pending, ascending.
    std::vector<std::uint32_t> retryCleanup();
    std::vector<std::uint32_t> unregisterAll();

private:
    struct Active {
        ShortcutBinding binding;
        std::uint32_t token = 0;
        std::uint64_t received = 0;
    };

    void install(std::vector<Active> active);
    std::vector<std::uint32_t> pendingTokens() const;

    ShortcutRegistry& m_registry;
    std::vector<Active> m_active;
    std::set<std::uint32_t> m_pendingCleanup;
    ShortcutProfile m_profile;
};

} // namespace vistrel
