#include "VistrelKit/Library/LibrarySearchRecord.h"

namespace vistrel {

QString rawValue(LibraryMediaKind kind) {
    return kind == LibraryMediaKind::clip ? QStringLiteral("clip") : QStringLiteral("image");
}

std::optional<LibraryMediaKind> libraryMediaKind(QStringView rawValue) {
    if (rawValue == u"image")
        return LibraryMediaKind::image;
    if (rawValue == u"clip")
        return LibraryMediaKind::clip;
    return std::nullopt;
}

} // namespace vistrel
