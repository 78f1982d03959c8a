#pragma once

#include "VistrelKit/Clips/ClipDocument.h"

#include <QUrl>

namespace vistrel {

// An immutable copy of a clip for work in the background: its manifest and its movie.
struct ClipSnapshot {
    ClipDocument document;
    QUrl sourceURL;

    bool operator==(const ClipSnapshot&) const = default;
};

} // namespace vistrel
