#pragma once

#include "VistrelKit/Diagnostics/Logger.h"
#include "VistrelKit/Shortcuts/ShortcutRegistrationCoordinator.h"

#include <QKeySequence>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

class ShortcutRecovery;
class UserDefaults;

// The global capture hot keys of the application: the registry, the coordinator over it, when
// the desktop's bindings are read again, and the road of one press to the capture command.
// Main thread only.
class HotKeys {
public:
    using CommandAction = std::function<void(CaptureShortcutCommand)>;
    using SnapshotProvider = std::function<SystemShortcutSnapshot()>;
    using ObservationRecorder = std::function<void(const SystemShortcutSnapshot&)>;

    // The two alternative region chords offered in coexist mode.
    struct Alternative {
        QString identifier;
        ShortcutChord chord;
        QString title() const { return chord.label(); }
    };
    static const std::array<Alternative, 2>& shortcuts();
    static QStringList shortcutNames();

    // Applies the profile at once. The registry is not owned and must outlive the adapter.
    HotKeys(const ShortcutProfile& profile, ShortcutRegistry& registry,
            SnapshotProvider snapshotProvider, ObservationRecorder observationRecorder,
            CommandAction commandAction);
    // Production: X key grabs, the desktop's bindings and the observation history.
    static std::unique_ptr<HotKeys> make(const ShortcutProfile& profile, ShortcutRecovery& recovery,
                                         CommandAction commandAction);
    ~HotKeys();

    // Statuses of the live bindings; reads the desktop's bindings afresh outside a delivery.
    std::vector<ShortcutBindingStatus> statuses();
    ShortcutRegistrationCoordinator::ReconcileResult reconcile(const ShortcutProfile& profile);
    // One press of a registered chord, on the main thread.
    void receiveRegisteredEvent(std::uint32_t token);

    const ShortcutRegistrationCoordinator& coordinator() const { return m_coordinator; }
    ShortcutRegistrationCoordinator& coordinator() { return m_coordinator; }
    const SystemShortcutSnapshot& lastSnapshot() const { return m_lastSnapshot; }
    const std::optional<ShortcutRegistrationCoordinator::ApplyResult>& lastApplyResult() const {
        return m_lastApplyResult;
    }
    const std::optional<ShortcutRegistrationCoordinator::ReconcileResult>&
    lastReconcileResult() const {
        return m_lastReconcileResult;
    }

    // Called on every accepted press before routing; set by the owner.
    std::function<void()> eventReceived;

    // The selection from the user's settings.
    static bool replacementEnabled(const UserDefaults& defaults);
    // Writes the resolved choice back in its current form.
    static int selectedIndex(UserDefaults& defaults);
    static ShortcutProfile selectedProfile(UserDefaults& defaults);
    static void select(UserDefaults& defaults, int index);

private:
    struct Production;
    HotKeys(std::unique_ptr<Production> production, const ShortcutProfile& profile,
            ShortcutRecovery& recovery, CommandAction commandAction);

    SystemShortcutSnapshot snapshotByRule();
    ShortcutRegistrationCoordinator::ReconcileResult commit(const ShortcutProfile& profile,
                                                            const SystemShortcutSnapshot& snapshot);

    std::unique_ptr<Production> m_production;
    ShortcutRegistrationCoordinator m_coordinator;
    CommandAction m_commandAction;
    SnapshotProvider m_snapshotProvider;
    ObservationRecorder m_observationRecorder;
    SystemShortcutSnapshot m_lastSnapshot;
    bool m_deliveringEvent = false;
    std::optional<ShortcutRegistrationCoordinator::ApplyResult> m_lastApplyResult;
    std::optional<ShortcutRegistrationCoordinator::ReconcileResult> m_lastReconcileResult;
    Logger m_log{"HotKeys"};
};

} // namespace vistrel
