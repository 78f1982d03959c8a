#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Task.h"

namespace vistrel {

// Proves that a hot-key event with this application's signature travels the production road,
// from the registry's handler on the application's event target through HotKeys to a capture
// command, exactly once, and that foreign, malformed, unknown, revoked and late events reach no
// command. It sends process-local events only: no key is grabbed and no capture runs.
namespace HotKeyDeliveryProbe {

// The record for the verdict, whose "ok" says whether every check held. Main thread.
Task<Json> run();

} // namespace HotKeyDeliveryProbe

} // namespace vistrel
