#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Values/ClipFailure.h"

#include <QString>

#include <variant>

namespace vistrel {

// A failure of the media libraries, passed on as they reported it: FFmpeg's error number and
// its text, and the step that failed.
struct MediaError {
    int code = 0;
    QString message;

    bool operator==(const MediaError&) const = default;
};

// Every way a clip's media work fails: our own refusal, the media libraries, or the file
// system. Cancellation is not among them: it throws CancellationError.
using ClipMediaError = std::variant<ClipFailure, MediaError, FileError>;

// The text shown for a failed inspection or export.
QString errorDescription(const ClipMediaError& error);

} // namespace vistrel
