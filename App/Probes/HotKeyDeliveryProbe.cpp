#include "App/Probes/HotKeyDeliveryProbe.h"

#include "App/Shell/ActivationPolicy.h"
#include "App/Shortcuts/HotKeys.h"
#include "Platform/HotKeys/HotKeyEventTarget.h"
#include "Platform/HotKeys/XcbShortcutRegistry.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Runtime/Executor.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

namespace {

// Registers nothing outside the process: the first chord gets token 1.
class LocalRegistry final : public ShortcutRegistry {
public:
    Result<std::uint32_t, ShortcutRegistrationFailure> registerChord(ShortcutChord) override {
        return std::uint32_t(++registrations);
    }
    bool unregister(std::uint32_t) override { return true; }

    int registrations = 0;
};

constexpr std::uint32_t foreignSignature = fourCharCode("TEST");
// Ctrl+Alt+Shift+Super+F20: a chord nobody holds.
constexpr ShortcutChord probeChord{90, ShortcutChord::allowedModifiers};

bool invisible() {
    return ActivationPolicy::shared().isHiddenRun();
}

std::int32_t send(std::optional<std::uint32_t> signature, std::uint32_t token) {
    // Nothing is sent once the run could be seen.
    if (!invisible())
        return HotKeyEventTarget::eventNotHandled;
    HotKeyEventTarget::Event event;
    if (signature)
        event.identifier = HotKeyEventTarget::Identifier{*signature, token};
    return HotKeyEventTarget::application().send(event);
}

// The registry's handler delivers each token by a queued call: after one turn of the main
// queue every event sent before has been delivered or dropped.
Task<void> deliveryBarrier() {
    co_await yieldNow();
}

} // namespace

Task<Json> HotKeyDeliveryProbe::run() {
    if (!invisible())
        co_return Json{{"ok", false},
                       {"error",
                        "Requires prohibited activation, inactive application and zero visible "
                        "windows"}};

    LocalRegistry local;
    std::vector<CaptureShortcutCommand> commands;
    HotKeys hotKeys(
        ShortcutProfile::coexist(probeChord), local,
        [] {
            SystemShortcutSnapshot snapshot;
            snapshot.readSucceeded = true;
            return snapshot;
        },
        [](const SystemShortcutSnapshot&) {},
        [&commands](CaptureShortcutCommand command) { commands.push_back(command); });

    int callbackCount = 0;
    auto registry = std::make_unique<XcbShortcutRegistry>();
    const QPointer<XcbShortcutRegistry> weakRegistry(registry.get());
    registry->received = [&](std::uint32_t token) {
        ++callbackCount;
        hotKeys.receiveRegisteredEvent(token);
    };
    const auto oneCommand = [&] {
        return commands ==
               std::vector<CaptureShortcutCommand>{CaptureShortcutCommand::captureRegion};
    };

    Json checks = Json::object();
    const std::int32_t firstStatus = send(XcbShortcutRegistry::applicationSignature, 1);
    co_await deliveryBarrier();
    checks["native_callback_routes_once_without_os_registration"] =
        firstStatus == 0 && callbackCount == 1 && oneCommand() && local.registrations == 1;

    send(foreignSignature, 1);
    send(std::nullopt, 1);
    co_await deliveryBarrier();
    checks["foreign_and_malformed_local_events_are_ignored"] = callbackCount == 1 && oneCommand();

    const std::int32_t unknownStatus = send(XcbShortcutRegistry::applicationSignature, 999);
    co_await deliveryBarrier();
    checks["unknown_native_token_reaches_adapter_but_not_command"] =
        unknownStatus == 0 && callbackCount == 2 && oneCommand();

    const std::vector<std::uint32_t> failedTokens = hotKeys.coordinator().unregisterAll();
    const std::int32_t revokedStatus = send(XcbShortcutRegistry::applicationSignature, 1);
    co_await deliveryBarrier();
    checks["revoked_native_token_cannot_dispatch"] =
        failedTokens.empty() && revokedStatus == 0 && callbackCount == 3 && oneCommand();

    registry->received = nullptr;
    registry.reset();
    send(XcbShortcutRegistry::applicationSignature, 1);
    co_await deliveryBarrier();
    checks["handler_and_context_release_prevents_late_delivery"] =
        weakRegistry.isNull() && callbackCount == 3 && oneCommand();

    checks["policy_remains_inactive_and_invisible"] = invisible();

    bool ok = checks.size() == 6;
    for (const auto& [name, held] : checks.items())
        ok = ok && held.get<bool>();
    co_return Json{{"ok", ok},
                   {"checks", checks},
                   {"native_send_status", firstStatus},
                   {"command_count", commands.size()},
                   {"callback_count", callbackCount},
                   {"os_hotkey_registrations", 0},
                   {"global_input_events", 0},
                   {"capture_calls", 0},
                   {"scope", "Process-local Carbon event delivery through production handler and "
                             "injected command counter. No global key registration/input, screen, "
                             "capture, UI or audio."}};
}

} // namespace vistrel
