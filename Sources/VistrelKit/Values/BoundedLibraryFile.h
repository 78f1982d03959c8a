#pragma once

#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QByteArray>
#include <QString>

namespace vistrel::BoundedLibraryFile {

// Reads a small library file of a held folder whole: opened without following a link and
// without blocking, a regular file of at most `limit` bytes that does not change size while
// read; invalid otherwise. Throws CancellationError between reads.
Result<QByteArray, DocumentFailure> read(const FolderHandle& folder, const QString& name,
                                         qint64 limit);

} // namespace vistrel::BoundedLibraryFile
