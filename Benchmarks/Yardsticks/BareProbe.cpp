// The yardstick of the probe start-up benchmark: the least Qt Widgets program that prints a
// hot-key probe's verdict and exits, started the same way as the application's probe.

#include <QApplication>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr char verdict[] = R"({
  "callback_count": 3,
  "capture_calls": 0,
  "checks": {
    "foreign_and_malformed_local_events_are_ignored": true,
    "handler_and_context_release_prevents_late_delivery": true,
    "native_callback_routes_once_without_os_registration": true,
    "policy_remains_inactive_and_invisible": true,
    "revoked_native_token_cannot_dispatch": true,
    "unknown_native_token_reaches_adapter_but_not_command": true
  },
  "command_count": 1,
  "global_input_events": 0,
  "inactive_invisible": true,
  "native_send_status": 0,
  "ok": true,
  "os_hotkey_registrations": 0,
  "scope": "Process-local Carbon event delivery through production handler and injected command counter. No global key registration\/input, screen, capture, UI or audio.",
  "visual_validation": false
}
)";

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QTimer::singleShot(0, [] {
        (void)::write(STDOUT_FILENO, verdict, sizeof(verdict) - 1);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
