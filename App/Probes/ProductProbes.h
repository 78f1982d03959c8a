#pragma once

#include "App/Shell/ProbeDispatch.h"

namespace vistrel {

class CommandLine;

// The self-test probes this build carries, by flag, for a launch with `commandLine`.
ProbeDispatch::Entries productProbes(const CommandLine& commandLine);

} // namespace vistrel
