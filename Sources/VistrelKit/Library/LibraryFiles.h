#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vistrel::LibraryFiles {

// Creates the folder and any missing parents, each with mode 0700; an existing folder is kept
// as it is.
Result<void, FileError> createPrivateFolder(const QString& path);

// The names of a folder's direct entries, hidden ones included, in the file system's order.
Result<QStringList, FileError> entries(const QString& folder);

// The bytes of a file, or of everything under a folder. Links count with their own size and
// are never followed; a missing item fails.
Result<std::int64_t, FileError> itemBytes(const QString& path);

// The same measure for maintenance: nothing at the path, or a link, counts 0.
Result<std::int64_t, FileError> bytesAt(const QString& path);

// Whether anything, a dangling link included, is at the path.
bool isOccupied(const QString& path);

} // namespace vistrel::LibraryFiles
