// The recording-stop shortcut's own checks, run by the platform probe over a fake back end.

#include "App/Shortcuts/RecordingStopShortcut.h"

namespace vistrel {

namespace {

constexpr std::int32_t hotKeyExists = -9878;
constexpr std::int32_t releaseRefused = -50;

// What the fake back end saw; it outlives the back end, which the shortcut owns.
struct StopRegistryLog {
    int registers = 0;
    int unregisters = 0;
    std::uint32_t lastID = 0;
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t signature = 0;
    bool disposed = false;
};

class FakeStopRegistry final : public RecordingStopRegistry {
public:
    explicit FakeStopRegistry(std::shared_ptr<StopRegistryLog> log)
        : m_log(std::move(log)) {}
    ~FakeStopRegistry() override { m_log->disposed = true; }

    bool needsCleanup() const override { return m_active; }
    std::int32_t registerChord(std::uint32_t keyCode, std::uint32_t modifiers,
                               std::uint32_t signature, std::uint32_t id) override {
        ++m_log->registers;
        m_log->lastID = id;
        m_log->keyCode = keyCode;
        m_log->modifiers = modifiers;
        m_log->signature = signature;
        if (failRegister)
            return hotKeyExists;
        m_active = true;
        return 0;
    }
    std::int32_t unregister() override {
        ++m_log->unregisters;
        if (failUnregister)
            return releaseRefused;
        m_active = false;
        return 0;
    }

    bool failRegister = false;
    bool failUnregister = false;

private:
    std::shared_ptr<StopRegistryLog> m_log;
    bool m_active = false;
};

constexpr std::uint32_t stopSignature = RecordingStopShortcut::signature;

} // namespace

std::map<QString, bool> RecordingStopShortcut::runFunctionalChecks() {
    std::map<QString, bool> checks;
    int actions = 0;
    auto log = std::make_shared<StopRegistryLog>();
    auto owned = std::make_unique<FakeStopRegistry>(log);
    FakeStopRegistry& registry = *owned;
    auto shortcut =
        std::make_unique<RecordingStopShortcut>(std::move(owned), [&actions] { ++actions; });
    const auto press = [&registry](std::uint32_t signature, std::uint32_t id) {
        if (registry.received)
            registry.received(signature, id);
    };

    checks["construction_has_no_registration"] = log->registers == 0 && log->unregisters == 0;

    const bool first = shortcut->start();
    const bool second = shortcut->start();
    checks["start_registers_once"] = first && second && log->registers == 1;
    checks["registered_is_not_received"] =
        shortcut->registered() && shortcut->receivedCount() == 0 && actions == 0;
    checks["correct_stop_chord_requested"] =
        log->keyCode == keyCode && log->modifiers == modifiers && log->signature == stopSignature;

    const std::uint32_t oldID = log->lastID;
    press(0, oldID);
    press(stopSignature, oldID + 1);
    checks["foreign_identity_ignored"] = actions == 0 && shortcut->receivedCount() == 0;
    press(stopSignature, oldID);
    checks["actual_receipt_counted"] = actions == 1 && shortcut->receivedCount() == 1;

    registry.failUnregister = true;
    const bool stopped = shortcut->stop();
    checks["cleanup_failure_reported"] =
        !stopped && !shortcut->registered() && shortcut->cleanupPending();
    press(stopSignature, oldID);
    checks["cleanup_failure_suppresses_routing"] = actions == 1;
    checks["start_does_not_overlap_failed_cleanup"] = !shortcut->start() && log->registers == 1;

    registry.failUnregister = false;
    const bool rebound = shortcut->start();
    const std::uint32_t newID = log->lastID;
    checks["cleanup_retry_then_rebind"] = rebound && log->registers == 2 && newID != oldID;
    press(stopSignature, oldID);
    checks["old_event_rejected_after_rebind"] = actions == 1 && shortcut->receivedCount() == 0;
    press(stopSignature, newID);
    checks["new_event_received"] = actions == 2 && shortcut->receivedCount() == 1;
    const bool firstStop = shortcut->stop();
    checks["stop_is_idempotent"] = firstStop && shortcut->stop();

    // A press already on its way holds the shortcut weakly: it finds nothing once it is gone.
    const auto queued = registry.received;
    shortcut.reset();
    if (queued)
        queued(stopSignature, newID);
    checks["destruction_disposes_and_queued_callback_is_weak"] = log->disposed && actions == 2;

    int collisions = 0;
    auto collidingLog = std::make_shared<StopRegistryLog>();
    auto colliding = std::make_unique<FakeStopRegistry>(collidingLog);
    colliding->failRegister = true;
    FakeStopRegistry& collidingRegistry = *colliding;
    RecordingStopShortcut refused(std::move(colliding), [&collisions] { collisions += 100; });
    checks["collision_returns_false"] =
        !refused.start() && !refused.registered() && refused.lastError() == hotKeyExists;
    if (collidingRegistry.received)
        collidingRegistry.received(stopSignature, collidingLog->lastID);
    checks["failed_registration_never_routes"] = collisions == 0 && refused.receivedCount() == 0;
    return checks;
}

} // namespace vistrel
