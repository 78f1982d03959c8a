#include "VistrelKit/Values/BoundedLibraryFile.h"

#include "VistrelKit/Foundation/FileIO.h"

namespace vistrel {

Result<QByteArray, DocumentFailure> BoundedLibraryFile::read(const QString& path, qint64 limit) {
    auto bytes = FileIO::readBounded(path, limit, FileIO::SymbolicLink::refused);
    if (!bytes)
        return failure(DocumentFailure::invalid);
    return *std::move(bytes);
}

} // namespace vistrel
