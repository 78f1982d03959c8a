#include "VistrelKit/Clips/ClipMediaError.h"

namespace vistrel {

QString errorDescription(const ClipMediaError& error) {
    if (const auto* clip = std::get_if<ClipFailure>(&error))
        return errorDescription(*clip);
    if (const auto* media = std::get_if<MediaError>(&error))
        return media->message;
    return std::get<FileError>(error).message();
}

} // namespace vistrel
