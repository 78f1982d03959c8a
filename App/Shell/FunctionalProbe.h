#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include <QByteArray>

#include <functional>

namespace vistrel {

// The verdict of a self-test probe: its record as indented JSON with sorted keys on standard
// output, then the end of the process, with status 0 only for a passed run of which nothing
// could be seen.
namespace FunctionalProbe {

// Ends the process; `exit` is where it ends (tests catch it).
using Exit = std::function<void(int status)>;

struct Verdict {
    // The text for standard output, line feed included.
    QByteArray output;
    int status = 1;
};

// What `finish` prints and ends with for `result`, given whether the process stayed inactive and
// showed no window. A record that cannot be written fails, with a short record saying why.
Verdict verdict(Json result, bool inactiveInvisible);
// Prints the verdict straight to descriptor 1, so nothing stays buffered, and ends through
// `exit`. Main thread, once per process.
void finish(Json result, bool inactiveInvisible, const Exit& exit);
// The verdict of a probe this build does not carry.
Json unavailable();
// Writes straight to descriptor 1 (write(2), nothing buffered), as every probe record goes out.
void writeToStandardOutput(const QByteArray& bytes);

} // namespace FunctionalProbe

} // namespace vistrel
