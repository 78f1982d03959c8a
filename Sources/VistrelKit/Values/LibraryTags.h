#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace vistrel {

// Why tags could not be read or written: refused data, JSON that does not parse or decode,
// or the file system.
using LibraryTagsError = std::variant<DocumentFailure, JsonError, FileError>;

// The tags of a shot or clip, kept in "tags.json" in its folder. Tags are trimmed, composed
// (NFC), 1 to 128 UTF-8 bytes, free of control characters and commas, and unique ignoring case
// (the first spelling stays); at most 32 are given.
struct LibraryTags {
    static constexpr int maximumTags = 32;
    static constexpr int maximumTagBytes = 128;
    static constexpr qint64 maximumFileBytes = 16'384;

    int schemaVersion = 1;
    QStringList tags;

    // Normalises the list; the first tag that breaks a rule refuses the whole list.
    static Result<LibraryTags, DocumentFailure> make(const QStringList& tags);

    // The folder's tags; none when it holds no "tags.json" (a link to nothing is no file).
    static Result<LibraryTags, LibraryTagsError> read(const FolderHandle& folder);
    // Replaces "tags.json" atomically; a newer or damaged file there refuses and stays.
    Result<void, LibraryTagsError> write(const FolderHandle& folder) const;

    // The title without surrounding white space and line breaks; refused when that is empty,
    // longer than 4,096 UTF-8 bytes or holds a control or format character.
    static Result<QString, DocumentFailure> validTitle(const QString& title);

    bool operator==(const LibraryTags&) const = default;
};

} // namespace vistrel
