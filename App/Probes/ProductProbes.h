#pragma once

#include "App/Shell/ProbeDispatch.h"

#include <memory>

namespace vistrel {

class CommandLine;
class UserDefaults;

// The self-test probes this build carries, by flag, for a launch with `commandLine` over the
// application's `defaults`.
ProbeDispatch::Entries productProbes(const CommandLine& commandLine,
                                     std::shared_ptr<UserDefaults> defaults);

} // namespace vistrel
