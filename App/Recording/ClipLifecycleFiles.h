#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include <QString>

namespace vistrel {

// The marker files beside a recording's staging file. Failures are thrown (ClipFileError).
class ClipLifecycleFiles {
public:
    virtual ~ClipLifecycleFiles() = default;

    // Writes "<staging>.cancelled" when `cancelled`, else "<staging>.quarantine.json".
    virtual void mark(const QString& stagingPath, bool cancelled, const Json& state) = 0;
    // Removes the closed staging file and the markers this store wrote, unless changed since.
    virtual void removeClosed(const QString& stagingPath) = 0;
};

} // namespace vistrel
