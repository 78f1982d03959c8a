#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Library/LibrarySearchRecord.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vistrel {

struct LibraryBulkExportItem {
    QUuid id;
    LibraryMediaKind kind = LibraryMediaKind::image;
    QString title;

    bool operator==(const LibraryBulkExportItem&) const = default;
};

// One item's outcome: the written file, or the message of its failure.
struct LibraryBulkExportResult {
    LibraryBulkExportItem item;
    std::optional<QString> path;
    std::optional<QString> failure;

    bool operator==(const LibraryBulkExportResult&) const = default;
};

struct LibraryBulkExportReport {
    // The folder the export made.
    QString directory;
    // One result per item, in item order.
    std::vector<LibraryBulkExportResult> results;

    std::vector<LibraryBulkExportResult> failures() const;
};

// Exports many library items into a new folder "Ombrix-<UUID>" inside a chosen folder, one
// file "<title>-<UUID>.png" (shots) or ".mp4" (clips) each. Writing a file is the caller's
// `export`, which fails an item with its localised message; a failed item never stops the
// others.
namespace LibraryBulkExports {

constexpr int maximumItems = 10'000;

// Writes exactly the file at `path`, or gives the message of its failure.
using Export = std::function<Task<Result<void, QString>>(LibraryBulkExportItem item, QString path)>;

// invalid for a relative folder, no items, more than 10,000 or the same kind and id twice;
// the file system's error when the export folder cannot be made; CancellationError when
// cancelled before it is made. Items cancelled later fail with the cancellation message.
Task<Result<LibraryBulkExportReport, std::variant<DocumentFailure, FileError>>>
run(std::vector<LibraryBulkExportItem> items, QString directory, Export exportItem);

// The file name part a title gives: no control characters, slashes, colons or backslashes,
// at most 80 characters, no surrounding blanks or dots, at most 180 bytes decomposed;
// "Capture" when nothing is left.
QString sanitizedTitle(const QString& title);

} // namespace LibraryBulkExports

} // namespace vistrel
