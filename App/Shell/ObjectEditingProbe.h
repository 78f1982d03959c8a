#pragma once

#include "VistrelKit/Runtime/Task.h"

#include <QJsonObject>

namespace vistrel {

// The hidden object-editing probe ("--self-test-object-editing"): drives the real objects over
// a private library, pasteboard and folder and reports their named checks; today those of
// project file work.
class ObjectEditingProbe {
public:
    // {"passed", "checks"}; a failing step throws, which the dispatch turns into a verdict.
    static Task<QJsonObject> run();
};

} // namespace vistrel
