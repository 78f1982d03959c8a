#pragma once

#include <QString>

#include <map>

namespace vistrel {

// The platform probe ("--self-test-recording-stop") beside the stop shortcut's and the setup
// flow's own checks: the login item's reporting over a fake service, and the setup window's
// controller driven through its real buttons in a window that is never shown. Nothing is
// registered with the desktop and no setting is written.
namespace PlatformProbe {

// The login item's and the setup window's checks, by name. Main thread.
std::map<QString, bool> controllerChecks();

} // namespace PlatformProbe

} // namespace vistrel
