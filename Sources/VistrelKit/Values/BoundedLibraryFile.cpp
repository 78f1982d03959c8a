#include "VistrelKit/Values/BoundedLibraryFile.h"

namespace vistrel {

Result<QByteArray, DocumentFailure> BoundedLibraryFile::read(const FolderHandle& folder,
                                                             const QString& name, qint64 limit) {
    auto bytes = folder.read(name, limit);
    if (!bytes)
        return failure(DocumentFailure::invalid);
    return *std::move(bytes);
}

} // namespace vistrel
