#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Task.h"

namespace vistrel {

// The hidden object-editing probe ("--self-test-object-editing"): drives the real objects over
// a private library, pasteboard and folder and reports their named checks: those of the pin
// store, of project and guide file work, of the library window and of automation captures.
class ObjectEditingProbe {
public:
    // {"passed", "checks"}; a failing step throws, and so does the first false check, with its
    // name, which the dispatch turns into a failed verdict.
    static Task<Json> run();
};

} // namespace vistrel
