#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vistrel {

// Turns a picture file the user chose into PNG bytes the editor can embed: an image annotation
// or the output frame's background. Runs off the main thread; checks cancellation at its start
// and before it hands the bytes on.
namespace EditorImageImport {

enum class Purpose { annotation, background };

inline constexpr std::int64_t maximumFileBytes = 64'000'000;

// The file's size is checked before anything is read, and no more than the limit and one byte
// is ever read, so an oversized file or a pipe behind the name cannot hold the import up.
// Fails with the text to show: the file system's own message for a read error, the invalid
// document text for anything refused.
Result<QByteArray, QString> preparedPNG(const QString& path, Purpose purpose);

} // namespace EditorImageImport

} // namespace vistrel
