#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Library/LibraryFailures.h"
#include "VistrelKit/Library/LibrarySearchRecord.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

struct sqlite3;

namespace vistrel {

// Why opening the index failed: the index's own failure, or the file system.
using LocalSearchOpenError = std::variant<LocalSearchFailure, FileError>;

// The library's search index, one SQLite file ("LibrarySearch.sqlite" beside the shot store's
// root) in write-ahead-log mode. The library window rebuilds it on every refresh as a new
// generation and switches searches to it in one commit:
//
//     const auto index = LocalSearchIndex::recovering(path).value();
//     const auto snapshot = co_await index->beginSnapshot();
//     for (const LibrarySearchRecord& record : records)
//         co_await index->append(record, *snapshot);   // abandon(*snapshot) on any failure
//     co_await index->finishSnapshot(*snapshot);
//     const auto hits = co_await index->search("cafe tag:work after:2024-05-01", 100'000);
//
// Searches read only the published generation, also while the next one is written. Text is
// stored folded (foldedSearchText) and matched literally as substrings: every user value is
// bound, and LIKE wildcards in a query match themselves.
//
// An actor: operations run one at a time on its serial executor, off the GUI thread. Opening
// is synchronous and blocks on the file: call it from a background task.
class LocalSearchIndex {
    struct Token {};

public:
    // The generation being written.
    struct Snapshot {
        QString value;
        bool operator==(const Snapshot&) const = default;
    };

    template <class T>
    using SearchResult = Result<T, LocalSearchFailure>;

    static constexpr int maximumTitleBytes = 4'096;
    static constexpr int maximumBodyBytes = 2'097'152;
    static constexpr int maximumTags = 32;
    static constexpr int maximumTagBytes = 128;
    static constexpr int maximumQueryBytes = 4'096;
    static constexpr int maximumQueryTokens = 32;
    static constexpr int maximumLimit = 100'000;

    // Opens or creates the index at `path`. A symbolic link at the path, dangling or not, is
    // refused; a file of a newer schema is refused and left alone.
    static Result<std::shared_ptr<LocalSearchIndex>, LocalSearchOpenError>
    make(const QString& path);
    // The same, but a damaged file is moved aside with its side files (to its name plus
    // ".corrupt-<UUID>") and replaced by a new empty index.
    static Result<std::shared_ptr<LocalSearchIndex>, LocalSearchOpenError>
    recovering(const QString& path);

    LocalSearchIndex(Token, sqlite3* database, QString active);
    LocalSearchIndex(const LocalSearchIndex&) = delete;
    LocalSearchIndex& operator=(const LocalSearchIndex&) = delete;
    ~LocalSearchIndex();

    // Starts a generation, discarding one still unfinished.
    Task<SearchResult<Snapshot>> beginSnapshot();
    Task<SearchResult<void>> append(LibrarySearchRecord record, Snapshot snapshot);
    // Publishes the generation and drops the others.
    Task<SearchResult<void>> finishSnapshot(Snapshot snapshot);
    Task<void> abandon(Snapshot snapshot);

    // The items matching every token, newest modification first. Tokens: "type:image" or
    // "type:clip", "after:YYYY-MM-DD" (from that day on, UTC), "before:YYYY-MM-DD" (before that
    // day), "tag:<text>" (within the tags), and words (within title, dates, tags or text).
    // Throws CancellationError when the caller is cancelled, also in the middle of a long scan.
    Task<SearchResult<std::vector<LibrarySearchHit>>> search(QString query, int limit);

    // Closes the database for good, so that a damaged file can be recovered and reopened.
    Task<void> closeForRebuild();

    // The published generation; empty before the first.
    Task<QString> activeGeneration();

private:
    static bool isCorrupt(const QString& path);
    // SQLite deletes a write-ahead log it cannot use when the connection closes. Until the
    // file is known to be sound its side files are kept, so recovery moves them aside whole.
    static void keepSideFiles(sqlite3* database, bool keep);

    SearchResult<void> execute(const char* sql) const;
    SearchResult<std::vector<LibrarySearchHit>> searchNow(const QString& query, int limit);

    // Its jobs block on the disk.
    SerialExecutor m_executor{ThreadPool::blockingIO()};
    sqlite3* m_database = nullptr;
    QString m_active;
    std::optional<Snapshot> m_pending;
};

} // namespace vistrel
