// A bus call of the library intent through the intents and the router, beside a bus ping of the
// same name: what the intents add to a call. Needs a session bus (dbus-run-session).

#include "App/Intents/AppAutomationBridge.h"
#include "App/Intents/AutomationBusService.h"

#include "VistrelKit/Automation/AutomationCommandRouter.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDBusConnection>
#include <QProcess>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

// One gdbus call, served by this process while it runs.
bool busCall(const QString& method) {
    QProcess gdbus;
    gdbus.start("gdbus", {"call", "--session", "--dest", AutomationBusService::serviceName,
                          "--object-path", AutomationBusService::objectPath, "--method", method});
    runUntil([&] { return gdbus.state() == QProcess::NotRunning; });
    return gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0;
}

void runBusCalls(benchmark::State& state, const QString& method) {
    if (!QDBusConnection::sessionBus().isConnected())
        return state.SkipWithError("needs a session bus");
    AutomationCommandRouter router([](AutomationRequest request) -> Task<AutomationResponse> {
        co_return AutomationResponse(request.id, AutomationResponse::Status::completed,
                                     L10n::automationCompleted());
    });
    AppAutomationBridge::router = &router;
    AutomationBusService service;
    if (!service.publish())
        return state.SkipWithError("the bus refused the name");
    for (auto _ : state) {
        if (!busCall(method))
            return state.SkipWithError("the call failed");
    }
    AppAutomationBridge::router = nullptr;
}

void busLibraryIntent(benchmark::State& state) {
    runBusCalls(state, "com.brennick.vistrel.Automation.OpenCaptureLibrary");
}
BENCHMARK(busLibraryIntent)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: a ping of our name, answered by the bus library itself.
void busPingOfOurName(benchmark::State& state) {
    runBusCalls(state, "org.freedesktop.DBus.Peer.Ping");
}
BENCHMARK(busPingOfOurName)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
