#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Clips/ClipManifestCache.h"
#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Clips/ClipMediaInfo.h"
#include "VistrelKit/Clips/ClipSnapshot.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Library/ClipLibraryStore.h"
#include "VistrelKit/Library/DocumentStoreError.h"
#include "VistrelKit/Library/LibrarySearchRecord.h"
#include "VistrelKit/Library/TrashMover.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vistrel {

class ClipLease;

// How work on a clip's movie fails: the store's own errors or the media libraries'.
using ClipWorkError = std::variant<DocumentFailure, ImageFailure, StoredTextFailure, FileError,
                                   JsonError, ClipFailure, MediaError>;

ClipWorkError clipWorkError(const DocumentStoreError& error);
ClipWorkError clipWorkError(const ClipMediaError& error);
QString errorDescription(const ClipWorkError& error);

// The steps of an adoption, reported to ClipStoreOptions::afterAdoptionStep.
enum class ClipAdoptionStep {
    checked = 1,   // the task was not cancelled
    named,         // the adoption folder's name was drawn
    folderCreated, // the hidden folder exists
    copied,        // it holds the whole recording
    checkedAfterCopy,
    inspected,
    checkedAfterInspection,
    digested,
    documentMade,
    validated,
    manifestWritten, // "clip.json" is flushed beside the copy
    checkedAfterManifest,
    moved, // the clip is in the library
};

// What a clip store is built with besides its root.
struct ClipStoreOptions {
    // Duration, size and sound of an adopted recording; ClipMedia::inspect.
    using Inspector = std::function<Task<Result<ClipMediaInfo, ClipMediaError>>(QUrl)>;

    TrashMover trashMover = moveToSystemTrash;
    Inspector adoptionInspector;
    // Times the batches of the presentation scan; the monotonic clock when absent.
    std::shared_ptr<const Clock> batchClock;
    // Called on the store after each step of an adoption: crash tests stop the process there.
    std::function<void(ClipAdoptionStep)> afterAdoptionStep;
};

// The clip library on disk: one folder per clip, named by its upper-case UUID, holding
// "source.mp4" (the recording, written once by adoption), "clip.json" (the manifest),
// "clip.previous.json" (the manifest before the last write) and "tags.json". Other names in
// the root are not clips: hidden adoption folders ".adopt-<pid>-<UUID>" and whatever else lies
// there. A lower-case UUID name is skipped too (names are written in upper case only).
//
// An actor on a serial executor over the blocking-I/O pool: reads, checkpoints, flag and lease
// changes and the library's retention hooks run to their end one at a time, so each is atomic
// with respect to the others. Only the presentation scan (between its batches), adoption and
// recovery (while a recording is inspected) let other calls run in the middle.
//
//     const auto store = ClipStore::make(ClipStore::defaultRoot()).value();
//     const auto adopted = co_await store->adopt(stagedFile, title, false);
//     auto lease = (co_await store->hold(id)).value();   // the clip stays while it is read
//     co_await lease.finish();
//
// No clip is lost or half-stored whatever is killed when: a manifest write keeps the bytes it
// replaces in "clip.previous.json" first and every file is written atomically; a new clip is
// assembled in a hidden folder and enters the library by one rename, and what a killed
// adoption leaves is completed or reported by the next launch's recovery.
class ClipStore final : public ClipLibraryStore, public std::enable_shared_from_this<ClipStore> {
    struct Token {};

public:
    using Options = ClipStoreOptions;

    // The manifest a read found: its document, the file's bytes, and whether it came from
    // "clip.json" (else from "clip.previous.json").
    struct StoredManifest {
        ClipDocument document;
        QByteArray data;
        bool isPrimary = true;
    };

    // The readable clips, newest modification first, and how many clip folders did not read.
    struct Scan {
        std::vector<ClipDocument> documents;
        std::int64_t unreadable = 0;
    };

    struct Recovery {
        std::int64_t recovered = 0;
        std::int64_t unreadable = 0;
        bool operator==(const Recovery&) const = default;
    };

    // Whether listings include the clips in the application's trash.
    enum class Trash { excluded, included };

    // Awaited between the batches of a presentation scan; may throw to end the scan.
    using BetweenBatches = std::function<Task<void>()>;

    static constexpr qint64 maximumManifestBytes = 1'048'576;
    // A manifest nests three levels deep; a deeper one is refused while it is parsed.
    static constexpr int maximumManifestDepth = 16;
    static constexpr int batchSize = 16;
    static constexpr Nanoseconds batchDuration = std::chrono::milliseconds(4);
    inline static const QString sourceName = QStringLiteral("source.mp4");
    inline static const QString manifestName = QStringLiteral("clip.json");
    inline static const QString previousManifestName = QStringLiteral("clip.previous.json");
    inline static const QString adoptionPrefix = QStringLiteral(".adopt-");

    // "Vistrel/Clips" under the user's data folder, beside the shot library.
    static QString defaultRoot();
    // The canonical folder name of a clip: its UUID in upper case, without braces.
    static QString folderName(const QUuid& id);

    // A store over `root`, which is created with its parents (mode 0700) when missing.
    static Result<std::shared_ptr<ClipStore>, FileError> make(const QString& root,
                                                              Options options = {});

    ClipStore(Token, FolderHandle root, Options options);
    ClipStore(const ClipStore&) = delete;
    ClipStore& operator=(const ClipStore&) = delete;

    const QString& root() const { return m_root.path(); }
    // "<root>/<UUID>/source.mp4"; touches nothing.
    QUrl sourceURL(const QUuid& id) const;

    // Reading: "clip.json", or "clip.previous.json" when the current one fails in any way but a
    // newer schema version, which refuses the clip as a whole.
    Task<StoreResult<StoredManifest>> storedMetadata(QUuid id);
    Task<StoreResult<ClipDocument>> metadata(QUuid id);
    // The manifest and the movie, whose digest must be the manifest's (else unreadable).
    Task<StoreResult<ClipSnapshot>> load(QUuid id);

    // Saves an edited manifest of a readable clip. A change of a source fact (digest, duration,
    // size, sound) is invalid; a lower revision is dropped; a manifest equal to "clip.json"
    // writes nothing. The revision and the modification date are the caller's.
    Task<StoreResult<void>> checkpoint(ClipDocument document);

    // Leases: while one is open the clip is neither trashed, untrashed, expired nor moved out.
    Task<StoreResult<ClipLease>> hold(QUuid id);
    Task<bool> isProtected(QUuid id);

    // Scans count the clip folders that do not read; a listing fails on the first of them.
    Task<StoreResult<Scan>> scan();
    // The same scan, giving way after the listing and between batches of 16 entries or 4 ms.
    Task<StoreResult<Scan>> scanForPresentation();
    Task<StoreResult<Scan>> presentationScan(BetweenBatches betweenBatches);
    Task<StoreResult<std::vector<ClipDocument>>> list(Trash trash);

    // Each raises the revision and stamps the modification date, written even when unchanged.
    Task<StoreResult<void>> setKept(QUuid id, bool value);
    // `true` stamps the trash date, `false` clears it; busy while the clip is leased.
    Task<StoreResult<void>> setTrashed(QUuid id, bool value);

    // Tags ("tags.json") and title, as the library's other items have them.
    Task<StoreResult<QStringList>> tags(QUuid id);
    Task<StoreResult<void>> setTags(QUuid id, QStringList values);
    // Writes nothing when the trimmed title is the stored one.
    Task<StoreResult<void>> rename(QUuid id, QString title);
    Task<StoreResult<LibrarySearchRecord>> searchRecord(ClipDocument document);

    // Storage and retention. Clips that do not read are left out of the entries and never
    // moved, and logged when their count changes; their bytes still count in storageBytes().
    Task<StoreResult<std::int64_t>> storageBytes() override;
    // Moves every trashed clip that is neither kept nor leased to the desktop's trash.
    Task<StoreResult<void>> moveTrashToFinder();
    Task<StoreResult<std::vector<LibraryEntry>>> libraryEntries() override;
    Task<StoreResult<bool>> expireForLibrary(QUuid id, QDateTime cutoff) override;
    Task<StoreResult<bool>> trashForLibrary(QUuid id) override;

    // Copies a finished recording into a new clip folder and returns the new clip; the staged
    // file is only read. Adopting one file twice gives two clips.
    Task<Result<ClipSnapshot, ClipWorkError>> adopt(QUrl staged, QString title, bool interrupted);
    // Completes, discards as duplicates or counts as unreadable the adoption folders of ended
    // processes. Fails only when the root cannot be listed; throws CancellationError.
    Task<Result<Recovery, FileError>> recoverPendingAdoptions();

    // The frame at the trim start, at most 152 x 108, upright; made under a lease.
    Task<Result<QImage, ClipWorkError>> thumbnail(ClipDocument document);

    Task<ClipManifestCache::Statistics> manifestCacheStatistics();

private:
    friend class ClipLease;

    StoreResult<ClipManifestRecord> decode(const FolderHandle& folder, const ClipManifestKey& key);
    StoreResult<StoredManifest> storedMetadataNow(const QUuid& id);
    StoreResult<void> checkpointNow(const ClipDocument& document);
    StoreResult<void> writeChange(const QUuid& id,
                                  const std::function<void(ClipDocument&)>& change);
    StoreResult<void> setTrashedNow(const QUuid& id, bool value);
    ClipLease lease(const QUuid& id);
    bool isLeased(const QUuid& id) const;
    Task<void> release(QUuid token);
    // The release of a lease dropped without finish(): it holds the store until it has run, so
    // it never meets a store being destroyed.
    static Task<void> releaseHolding(std::shared_ptr<ClipStore> store, QUuid token);

    // The clip of one root entry, when its name is a clip's: the document or why it failed.
    std::optional<StoreResult<ClipDocument>> scannedEntry(const QString& name);
    StoreResult<Scan> scanNow();
    // The readable clips, in listing order, the unreadable ones logged once.
    StoreResult<std::vector<ClipDocument>> readableClips(const char* operation);
    StoreResult<std::int64_t> storageBytesNow() const;

    // The SHA-256 of a file as ClipMedia gives it, read here on the store's executor.
    static Result<QString, FileError> digestOf(const QString& path);
    void reportAdoptionStep(ClipAdoptionStep step) const;
    QString newAdoptionFolder() const;
    Task<Result<ClipSnapshot, ClipWorkError>> adoptInto(QString folder, QUrl staged, QString title,
                                                        bool interrupted);
    // Whether the claimed folder became a clip (true), was a duplicate and went (false), or
    // stays as unreadable (none).
    Task<std::optional<bool>> recoverClaimed(QString claimed);
    std::optional<ClipDocument> recoveredDocument(const FolderHandle& folder,
                                                  const ClipMediaInfo& info, const QString& digest);
    // Whether an intact clip of the library has this recording; none when the scan fails.
    std::optional<bool> holdsRecording(const QString& digest);

    // Its jobs block on the disk.
    SerialExecutor m_executor{ThreadPool::blockingIO()};
    const FolderHandle m_root;
    const TrashMover m_trashMover;
    const Options::Inspector m_inspector;
    const std::shared_ptr<const Clock> m_batchClock;
    const std::function<void(ClipAdoptionStep)> m_afterAdoptionStep;
    ClipManifestCache m_manifests;
    QHash<QUuid, QUuid> m_leases; // token to clip
    // The unreadable clips the retention hooks last logged.
    std::int64_t m_unreadableReported = 0;
};

// Keeps a clip's folder in place while its movie is read: the clip cannot be trashed, expired
// or moved out until the lease is finished or dropped (its release then runs shortly after).
// Holds its store alive.
class ClipLease {
public:
    ClipLease(std::shared_ptr<ClipStore> store, QUuid token);
    ClipLease(ClipLease&& other) noexcept;
    ClipLease& operator=(ClipLease&& other) noexcept;
    ClipLease(const ClipLease&) = delete;
    ClipLease& operator=(const ClipLease&) = delete;
    ~ClipLease();

    const QUuid& token() const { return m_token; }

    // Releases the lease; releasing twice is harmless.
    Task<void> finish();

private:
    std::shared_ptr<ClipStore> m_store;
    QUuid m_token;
};

} // namespace vistrel
