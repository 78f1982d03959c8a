#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace vistrel {

// The folder of a store of saved styles and its one index file, which every operation reads
// again. Links are never followed.
namespace PresetFolder {

using Failure = std::variant<DocumentFailure, FileError>;

// Creates the folder with its parents when nothing is there; invalid when the item there is
// anything but a folder.
Result<void, Failure> prepare(const QString& root);

// The index file's bytes, or none when nothing is there; invalid for a link, a folder or
// anything else that is not a regular file, and for a file of more than `maximumBytes`.
Result<std::optional<QByteArray>, Failure> readIndex(const QString& path, qint64 maximumBytes);

} // namespace PresetFolder

} // namespace vistrel
