#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>

namespace vistrel {

// Proves the rules of the sound-cue queue and of the product's sound policy without a player,
// audio hardware or a window: real queues over a fake backend whose first preparation can be
// held, on manual clocks, and what the backend saw.
namespace FeedbackPlaybackProbe {

// The record for the verdict. `bundleIdentifier` is the identity the run was started under.
// Main thread.
Task<Json> run(QString bundleIdentifier);

} // namespace FeedbackPlaybackProbe

} // namespace vistrel
