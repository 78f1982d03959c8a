#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <functional>

namespace vistrel {

// Moves one file or folder into the desktop's trash, out of the library.
using TrashMover = std::function<Result<void, FileError>(const QString& path)>;

// The freedesktop trash of the user's home (QFile::moveToTrash).
Result<void, FileError> moveToSystemTrash(const QString& path);

} // namespace vistrel
