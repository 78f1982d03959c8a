#pragma once

#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Document/DocumentThumbnails.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Library/DocumentStoreError.h"
#include "VistrelKit/Library/ImportedProject.h"
#include "VistrelKit/Library/LibraryEntry.h"
#include "VistrelKit/Library/LibrarySearchRecord.h"
#include "VistrelKit/Library/LibrarySourceReceipt.h"
#include "VistrelKit/Library/ShotManifests.h"
#include "VistrelKit/Library/StorageReport.h"
#include "VistrelKit/Library/TrashMover.h"
#include "VistrelKit/Recognition/StoredText.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

// What a store is built with besides its root.
struct DocumentStoreOptions {
    // Moves one shot folder to the desktop's trash.
    TrashMover trashMover = moveToSystemTrash;
    // Times the batches of the presentation listing; the continuous clock when absent.
    std::shared_ptr<const Clock> batchClock;
};

// The shot library on disk: one folder per shot under the root, named by the shot's upper-case
// UUID, holding "document.json" (the current manifest), "document.previous.json" (the manifest
// before the last change), "source.png" (written once), "assets/<sha-256>.png" (embedded
// pictures), "text.json" and "tags.json".
//
// An actor: every operation hops onto the store's serial executor, which runs on the pool for
// blocking I/O, so no file is read or written on the GUI thread; operations run one at a time and
// only the batched listing gives way in the middle. Await them from any task:
//
//     const auto store = DocumentStore::make(DocumentStore::defaultRoot()).value();
//     co_await store->checkpoint(RenderSnapshot(asset, document, assets));  // after each change
//     const auto shots = co_await store->list(DocumentStore::Trash::excluded);
//     const auto snapshot = co_await store->loadSnapshot(id);
//
// A shot is never lost to a crash: every manifest write keeps the bytes it replaces in the
// previous copy first, and every file is written atomically, so a read finds the new manifest
// or the one before it. Reading operations throw CancellationError between their file steps
// when the calling task is cancelled; a cancelled read keeps no partial result.
class DocumentStore : public std::enable_shared_from_this<DocumentStore> {
    struct Token {};

public:
    template <class T>
    using StoreResult = Result<T, DocumentStoreError>;

    // Whether listings include the shots in the application's trash.
    enum class Trash { excluded, included };

    using Options = DocumentStoreOptions;

    // A stored shot and its source image, made without decoding the full image.
    struct LoadedShot {
        ShotDocument document;
        ImageAsset::Pointer asset;
    };

    // Awaited between the batches of a presentation listing; may throw to end the listing.
    using BetweenBatches = std::function<Task<void>()>;

    static constexpr int batchSize = 16;
    static constexpr int thumbnailDimension = 480;
    // Source images are bounded by their pixels; this only stops a runaway read.
    static constexpr qint64 maximumSourceBytes = 536'870'912;
    // Each shot folder's source image.
    inline static const QString sourceName = QStringLiteral("source.png");
    static constexpr Nanoseconds batchDuration = std::chrono::milliseconds(4);

    // "Vistrel/Documents" under the user's data folder (~/.local/share).
    static QString defaultRoot();

    // A store over `root`, which is created with mode 0700 when missing.
    static Result<std::shared_ptr<DocumentStore>, FileError> make(const QString& root,
                                                                  Options options = {});

    DocumentStore(Token, QString root, Options options);
    DocumentStore(const DocumentStore&) = delete;
    DocumentStore& operator=(const DocumentStore&) = delete;

    const QString& root() const { return m_manifests.root(); }
    QString folder(const QUuid& id) const { return m_manifests.folder(id); }

    // Checkpoints: make the shot's folder agree with a document. A checkpoint older than the
    // stored revision returns without failure and writes nothing; one equal to the stored
    // manifest writes nothing. Either leaves on disk the given document or a newer one.

    // A capture or an edit: writes the referenced assets, the source PNG when the folder has
    // none yet, then the manifest; asset files no manifest names any more are deleted.
    Task<StoreResult<void>> checkpoint(RenderSnapshot snapshot);
    // A change to a stored shot's manifest alone (kept, trash, title). The source PNG is needed
    // only when the folder has none; referenced assets must be on disk already.
    Task<StoreResult<void>> checkpoint(ShotDocument document,
                                       std::optional<QByteArray> sourcePNG = std::nullopt);

    // Reading. The current manifest, or its previous copy when the current one is damaged.
    Task<StoreResult<ShotDocument>> metadata(QUuid id);
    Task<StoreResult<LoadedShot>> load(QUuid id);
    Task<StoreResult<RenderSnapshot>> loadSnapshot(QUuid id);
    // Loads and protects the shot from retention and trash until release().
    Task<StoreResult<LoadedShot>> open(QUuid id);

    // Protection: opened or protected ids and the ids of in-use references are never expired,
    // trashed or moved.
    Task<void> protect(QUuid id);
    Task<void> release(QUuid id);
    Task<void> retainReference(QUuid token, QUuid documentID);
    // True when the token was registered.
    Task<bool> releaseReference(QUuid token);
    // The store as document holds see it.
    DocumentReferenceStore referenceStore();

    // Listings: the readable shots, newest modification first (a stable sort over the folder
    // order). Folders that are not shots or do not read are skipped without a report.
    Task<StoreResult<std::vector<ShotDocument>>> list(Trash trash);
    // The same, giving way between batches of 16 folders or 4 ms.
    Task<StoreResult<std::vector<ShotDocument>>> listForPresentation(Trash trash);
    Task<StoreResult<std::vector<ShotDocument>>> presentationList(Trash trash,
                                                                  BetweenBatches betweenBatches);
    // The ids of every folder named by a shot, readable or not, trashed or not: what the
    // library still holds.
    Task<StoreResult<QSet<QUuid>>> storedIDs();

    // The library thumbnail: the shot's output, its larger side at most 480 pixels, rendered on
    // the thread pool while the store goes on. thumbnail(ShotDocument) is the generator of
    // DocumentThumbnails.
    Task<StoreResult<QImage>> thumbnail(QUuid id);
    Task<DocumentThumbnails::Thumbnail> thumbnail(ShotDocument document);

    // Kept flag and application trash: each change raises the revision and writes one manifest.
    Task<StoreResult<ShotDocument>> toggleKept(QUuid id);
    // Writes nothing when the flag is already `value`.
    Task<StoreResult<ShotDocument>> setKept(QUuid id, bool value);
    // `true` (re)stamps the trash date, `false` clears it.
    Task<StoreResult<void>> setTrashed(QUuid id, bool value);

    // Stored text ("text.json"): recognised and edited text, saved under an optimistic
    // revision check. None when the shot has none.
    Task<StoreResult<std::optional<StoredText>>> storedText(QUuid id);
    // The stored text only when it was made for this very image, edits and configuration.
    Task<StoreResult<std::optional<StoredText>>>
    storedText(RenderSnapshot snapshot, TextRecognitionConfiguration configuration);
    struct TextSave {
        RenderSnapshot snapshot;
        TextRecognitionConfiguration configuration;
        QString original;
        QString edited;
        std::vector<RecognizedCode> qrCodes;
        // The revision the caller last read; none for the first save.
        std::optional<std::uint64_t> expectedRevision;
    };
    // Checkpoints the snapshot, then writes the text with the next revision. conflict when the
    // expected revision is not the stored one; imageChanged when the stored shot is no longer
    // the snapshot's image and edits (a newer revision was stored).
    Task<StoreResult<StoredText>> saveText(TextSave save);

    // What the search index takes of a shot: its title, dates, tags and, when it provably
    // belongs to the current image and edits, its edited text and QR codes.
    Task<StoreResult<LibrarySearchRecord>> searchRecord(QUuid id);

    // Adds an imported project as a new shot, assembled in a private folder under the root and
    // moved into place whole. invalid when the shot's id is taken.
    Task<StoreResult<void>> acceptProject(ImportedProject project);

    // Tags and title. Neither touches anything while the shot's manifest does not read.
    Task<StoreResult<QStringList>> tags(QUuid id);
    // Writes "tags.json" alone; the manifest and its revision stay.
    Task<StoreResult<void>> setTags(QUuid id, QStringList values);
    // Writes nothing when the trimmed title is the stored one.
    Task<StoreResult<void>> rename(QUuid id, QString title);

    // Storage: bytes of everything under the root, folders of unreadable shots and strays too.
    Task<StoreResult<std::int64_t>> storageBytes();
    Task<StoreResult<StorageReport>> storageReport(QSet<QUuid> protectedIDs, std::int64_t limit);

    // Retention. Kept shots and protected ones (named here, open or held) are never expired or
    // moved. An age pass puts shots not modified for `days` into the application trash; a size
    // pass then moves trashed shots to the desktop's trash, oldest created first, while the
    // store is over `limit`.
    Task<StoreResult<StorageReport>> maintain(QSet<QUuid> protectedIDs, std::optional<int> days,
                                              std::int64_t limit, QDateTime now);
    // Empties the application trash into the desktop's trash; kept shots stay.
    Task<StoreResult<StorageReport>> moveTrashToFinder(QSet<QUuid> protectedIDs);
    // The steps of library-wide maintenance, each re-checking the shot itself.
    Task<StoreResult<LibraryInventory>> libraryInventory(QSet<QUuid> protectedIDs);
    Task<StoreResult<std::vector<LibraryEntry>>> libraryEntries(QSet<QUuid> protectedIDs);
    // Whether the shot went into the application trash.
    Task<StoreResult<bool>> expireForLibrary(QUuid id, QDateTime cutoff, QSet<QUuid> protectedIDs);
    // Whether the trashed shot's folder went to the desktop's trash.
    Task<StoreResult<bool>> trashForLibrary(QUuid id, QSet<QUuid> protectedIDs);

    // What a process killed midway through a store left behind, cleared at launch.
    struct DebrisCleared {
        int removedTemporaries = 0;
        // Folders without a manifest whose source image reads whole: the shot is kept.
        int adoptedShots = 0;
        int removedFolders = 0;
        bool operator==(const DebrisCleared&) const = default;
    };
    // Removes our temporary files older than this store, adopts each folder older than it
    // without a manifest whose source image decodes whole as a new shot, and removes the
    // other such folders. Links and unreadable folders are left alone. The store opens at
    // launch, so what is older was left by an earlier process; its own writes run on the
    // actor and are never in flight meanwhile.
    Task<StoreResult<DebrisCleared>> clearDebris();

    Task<DocumentManifestCache::Statistics> manifestCacheStatistics();

private:
    StoreResult<void> writeCheckpoint(const RenderSnapshot& snapshot);
    StoreResult<void> writeCheckpoint(const ShotDocument& document,
                                      const std::optional<QByteArray>& sourcePNG);
    StoreResult<LoadedShot> loadNow(const QUuid& id);
    StoreResult<RenderSnapshot> loadSnapshotNow(const QUuid& id);
    StoreResult<std::vector<ShotDocument>> listNow(Trash trash);
    // The shot of one root entry, when it is one and reads; throws CancellationError.
    std::optional<ShotDocument> listedShot(const QString& name, Trash trash);
    StoreResult<ShotDocument> changed(const QUuid& id,
                                      const std::function<void(ShotDocument&)>& change);
    QSet<QUuid> protectedWith(const QSet<QUuid>& named) const;
    StoreResult<std::optional<StoredText>> storedTextNow(const QUuid& id) const;
    StoreResult<StoredText> saveTextNow(const TextSave& save);
    StoreResult<LibrarySearchRecord> searchRecordNow(const QUuid& id);
    StoreResult<bool> isTextOfSource(const QUuid& id, const StoredTextIdentity& identity);
    // The bytes of each root entry by name, and how many entries could not be measured.
    struct StorageSizes {
        QHash<QString, std::int64_t> sizes;
        std::int64_t unreadable = 0;
    };
    StoreResult<StorageSizes> storageSizes() const;
    StoreResult<std::int64_t> storageBytesNow() const;
    StoreResult<StorageReport> storageReportNow(const QSet<QUuid>& protectedIDs,
                                                std::int64_t limit);
    StoreResult<LibraryInventory> libraryInventoryNow(const QSet<QUuid>& protectedIDs);
    StoreResult<ShotDocument> movedIntoTrash(const QUuid& id);
    StoreResult<DebrisCleared> clearDebrisNow(const QDateTime& before);
    bool adoptManifestless(const QUuid& id, const FolderHandle& shotFolder);

    // Its jobs block on the disk.
    SerialExecutor m_executor{ThreadPool::blockingIO()};
    const TrashMover m_trashMover;
    const std::shared_ptr<const Clock> m_batchClock;
    const QDateTime m_openedAt = QDateTime::currentDateTimeUtc();
    ShotManifests m_manifests;
    QSet<QUuid> m_opened;
    QHash<QUuid, QUuid> m_references; // token to document
    QHash<QUuid, LibrarySourceReceipt> m_verifiedTextSources;
};

} // namespace vistrel
