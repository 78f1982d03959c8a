#include "VistrelKit/Library/DocumentStore.h"

#include "VistrelKit/Document/DecodedImageCache.h"
#include "VistrelKit/Document/DocumentAssetFiles.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/LibraryFiles.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <QDateTime>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>

namespace vistrel {

namespace {

constexpr int reservedListing = 4'096;

// Whether the folder holds its source image; a link in its place is damage, not a source.
Result<bool, FileError> holdsSource(const FolderHandle& folder) {
    VISTREL_TRY(const auto status, folder.status(DocumentStore::sourceName));
    return status && !S_ISLNK(status->st_mode);
}

std::vector<ShotDocument> newestFirst(std::vector<ShotDocument> documents) {
    std::stable_sort(documents.begin(), documents.end(),
                     [](const ShotDocument& first, const ShotDocument& second) {
                         return first.modifiedAt > second.modifiedAt;
                     });
    return documents;
}

} // namespace

QString DocumentStore::defaultRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vistrel/Documents");
}

Result<std::shared_ptr<DocumentStore>, FileError> DocumentStore::make(const QString& root,
                                                                      Options options) {
    if (auto created = LibraryFiles::createPrivateFolder(root); !created)
        return failure(created.error());
    return std::make_shared<DocumentStore>(Token{}, root, std::move(options));
}

DocumentStore::DocumentStore(Token, QString root, Options options)
    : m_trashMover(std::move(options.trashMover))
    , m_batchClock(options.batchClock ? std::move(options.batchClock)
                                      : std::make_shared<ContinuousClock>())
    , m_manifests(std::move(root)) {
}

// Checkpoints

Task<DocumentStore::StoreResult<void>> DocumentStore::checkpoint(RenderSnapshot snapshot) {
    co_await resumeOn(m_executor);
    co_return writeCheckpoint(snapshot);
}

Task<DocumentStore::StoreResult<void>>
DocumentStore::checkpoint(ShotDocument document, std::optional<QByteArray> sourcePNG) {
    co_await resumeOn(m_executor);
    co_return writeCheckpoint(document, sourcePNG);
}

DocumentStore::StoreResult<void> DocumentStore::writeCheckpoint(const RenderSnapshot& snapshot) {
    const ShotDocument& document = snapshot.document();
    if (auto valid = document.validated(); !valid)
        return failure(storeError(valid.error()));
    if (snapshot.asset()->pixelSize() != document.pixelSize)
        return failure(DocumentFailure::invalid);
    VISTREL_TRY(const std::optional<StoredManifest> base, m_manifests.checkpointBase(document.id));
    if (base && base->document.revision > document.revision)
        return {};
    if (auto complete = snapshot.validateAssets(); !complete)
        return failure(complete.error());

    // A link in the folder's place refuses the checkpoint: nothing is written through it.
    VISTREL_TRY(const FolderHandle shotFolder, FolderHandle::create(folder(document.id)));
    const DocumentAssetFiles assetFiles(shotFolder);
    if (auto prepared = assetFiles.prepare(document.edits.assetReferences(), snapshot.assets());
        !prepared)
        return failure(storeError(prepared.error()));
    VISTREL_TRY(const bool hasSource, holdsSource(shotFolder));
    if (!hasSource) {
        if (auto archived =
                snapshot.asset()->archiveOriginal(shotFolder, DocumentStore::sourceName);
            !archived)
            return failure(storeError(archived.error()));
    }
    if (auto written = m_manifests.write(document, base); !written)
        return written;
    // Unreferenced files only cost space; the next checkpoint prunes again.
    (void)m_manifests.pruneAssets(document.id);
    return {};
}

DocumentStore::StoreResult<void>
DocumentStore::writeCheckpoint(const ShotDocument& document,
                               const std::optional<QByteArray>& sourcePNG) {
    if (auto valid = document.validated(); !valid)
        return failure(storeError(valid.error()));
    VISTREL_TRY(const std::optional<StoredManifest> base, m_manifests.checkpointBase(document.id));
    if (base && base->document.revision > document.revision)
        return {};
    const auto references = document.edits.assetReferences();
    if (!references.empty() && (!base || base->document.edits.assetReferences() != references)) {
        // Proof that every referenced picture is on disk intact; the bytes are not needed.
        if (auto loaded = DocumentAssetFiles(folder(document.id)).load(references); !loaded)
            return failure(storeError(loaded.error()));
    }
    VISTREL_TRY(const FolderHandle shotFolder, FolderHandle::create(folder(document.id)));
    VISTREL_TRY(const bool hasSource, holdsSource(shotFolder));
    if (!hasSource) {
        if (!sourcePNG)
            return failure(ImageFailure::unreadable);
        if (auto written = shotFolder.writeAtomically(DocumentStore::sourceName, *sourcePNG);
            !written)
            return failure(written.error());
    }
    if (auto written = m_manifests.write(document, base); !written)
        return written;
    (void)m_manifests.pruneAssets(document.id);
    return {};
}

// Reading

Task<DocumentStore::StoreResult<ShotDocument>> DocumentStore::metadata(QUuid id) {
    co_await resumeOn(m_executor);
    co_return m_manifests.document(id);
}

Task<DocumentStore::StoreResult<DocumentStore::LoadedShot>> DocumentStore::load(QUuid id) {
    co_await resumeOn(m_executor);
    co_return loadNow(id);
}

Task<DocumentStore::StoreResult<RenderSnapshot>> DocumentStore::loadSnapshot(QUuid id) {
    co_await resumeOn(m_executor);
    co_return loadSnapshotNow(id);
}

Task<DocumentStore::StoreResult<DocumentStore::LoadedShot>> DocumentStore::open(QUuid id) {
    co_await resumeOn(m_executor);
    auto loaded = loadNow(id);
    if (loaded)
        m_opened.insert(id);
    co_return loaded;
}

DocumentStore::StoreResult<DocumentStore::LoadedShot> DocumentStore::loadNow(const QUuid& id) {
    checkCancellation();
    VISTREL_TRY(ShotDocument document, m_manifests.document(id));
    checkCancellation();
    const std::shared_ptr<DecodedImageCache> cache = DecodedImageCache::shared();
    checkCancellation();
    VISTREL_TRY(const FolderHandle shotFolder, m_manifests.openFolder(id));
    VISTREL_TRY(const QByteArray png,
                shotFolder.read(DocumentStore::sourceName, maximumSourceBytes));
    VISTREL_TRY(ImageAsset::Pointer asset,
                ImageAsset::fromArchivedPngData(png, ImageAsset::previewDimension, cache));
    checkCancellation();
    if (asset->pixelSize() != document.pixelSize)
        return failure(DocumentFailure::invalid);
    return LoadedShot{std::move(document), std::move(asset)};
}

DocumentStore::StoreResult<RenderSnapshot> DocumentStore::loadSnapshotNow(const QUuid& id) {
    VISTREL_TRY(LoadedShot shot, loadNow(id));
    auto shotFolder = m_manifests.openFolder(id);
    if (!shotFolder)
        return failure(shotFolder.error());
    auto assets = DocumentAssetFiles(*shotFolder).load(shot.document.edits.assetReferences());
    if (!assets)
        return failure(storeError(assets.error()));
    checkCancellation();
    return RenderSnapshot(std::move(shot.asset), std::move(shot.document), *std::move(assets));
}

// Protection

Task<void> DocumentStore::protect(QUuid id) {
    co_await resumeOn(m_executor);
    m_opened.insert(id);
}

Task<void> DocumentStore::release(QUuid id) {
    co_await resumeOn(m_executor);
    m_opened.remove(id);
}

Task<void> DocumentStore::retainReference(QUuid token, QUuid documentID) {
    co_await resumeOn(m_executor);
    m_references.insert(token, documentID);
}

Task<bool> DocumentStore::releaseReference(QUuid token) {
    co_await resumeOn(m_executor);
    co_return m_references.remove(token) > 0;
}

DocumentReferenceStore DocumentStore::referenceStore() {
    const std::shared_ptr<DocumentStore> self = shared_from_this();
    return {
        .retainReference =
            [self](QUuid token, QUuid documentID) {
                return self->retainReference(token, documentID);
            },
        .releaseReference = [self](QUuid token) { return self->releaseReference(token); },
    };
}

QSet<QUuid> DocumentStore::protectedWith(const QSet<QUuid>& named) const {
    QSet<QUuid> result = named;
    result.unite(m_opened);
    for (const QUuid& documentID : m_references)
        result.insert(documentID);
    return result;
}

// Listing

Task<DocumentStore::StoreResult<std::vector<ShotDocument>>> DocumentStore::list(Trash trash) {
    co_await resumeOn(m_executor);
    co_return listNow(trash);
}

Task<DocumentStore::StoreResult<QSet<QUuid>>> DocumentStore::storedIDs() {
    co_await resumeOn(m_executor);
    auto names = LibraryFiles::entries(root());
    if (!names)
        co_return failure(names.error());
    QSet<QUuid> ids;
    for (const QString& name : *names)
        if (const std::optional<QUuid> id = decodeUuid(name.toStdString()))
            ids.insert(*id);
    co_return ids;
}

Task<DocumentStore::StoreResult<std::vector<ShotDocument>>>
DocumentStore::listForPresentation(Trash trash) {
    return presentationList(trash, []() -> Task<void> { co_await yieldNow(); });
}

std::optional<ShotDocument> DocumentStore::listedShot(const QString& name, Trash trash) {
    checkCancellation();
    const std::optional<QUuid> id = decodeUuid(name.toStdString());
    if (!id)
        return std::nullopt;
    auto document = m_manifests.document(*id);
    if (!document || (trash == Trash::excluded && document->trashedAt))
        return std::nullopt;
    return *std::move(document);
}

DocumentStore::StoreResult<std::vector<ShotDocument>> DocumentStore::listNow(Trash trash) {
    checkCancellation();
    VISTREL_TRY(const QStringList names, LibraryFiles::entries(root()));
    std::vector<ShotDocument> documents;
    for (const QString& name : names)
        if (auto document = listedShot(name, trash))
            documents.push_back(*std::move(document));
    documents = newestFirst(std::move(documents));
    checkCancellation();
    return documents;
}

Task<DocumentStore::StoreResult<std::vector<ShotDocument>>>
DocumentStore::presentationList(Trash trash, BetweenBatches betweenBatches) {
    co_await resumeOn(m_executor);
    checkCancellation();
    auto names = LibraryFiles::entries(root());
    if (!names)
        co_return failure(names.error());
    co_await betweenBatches();

    std::vector<ShotDocument> documents;
    documents.reserve(std::min<qsizetype>(names->size(), reservedListing));
    Nanoseconds deadline = m_batchClock->now() + batchDuration;
    int remaining = batchSize;
    for (const QString& name : *names) {
        if (auto document = listedShot(name, trash))
            documents.push_back(*std::move(document));
        if (--remaining == 0 || m_batchClock->now() >= deadline) {
            co_await betweenBatches();
            checkCancellation();
            deadline = m_batchClock->now() + batchDuration;
            remaining = batchSize;
        }
    }
    checkCancellation();
    documents = newestFirst(std::move(documents));
    checkCancellation();
    co_return documents;
}

// Kept flag and trash

DocumentStore::StoreResult<ShotDocument>
DocumentStore::changed(const QUuid& id, const std::function<void(ShotDocument&)>& change) {
    VISTREL_TRY(ShotDocument document, m_manifests.document(id));
    change(document);
    ++document.revision;
    document.modifiedAt = QDateTime::currentDateTimeUtc();
    if (auto written = writeCheckpoint(document, std::nullopt); !written)
        return failure(written.error());
    return document;
}

Task<DocumentStore::StoreResult<ShotDocument>> DocumentStore::toggleKept(QUuid id) {
    co_await resumeOn(m_executor);
    co_return changed(id, [](ShotDocument& document) { document.kept = !document.kept; });
}

Task<DocumentStore::StoreResult<ShotDocument>> DocumentStore::setKept(QUuid id, bool value) {
    co_await resumeOn(m_executor);
    auto document = m_manifests.document(id);
    if (!document || document->kept == value)
        co_return document;
    co_return changed(id, [value](ShotDocument& changing) { changing.kept = value; });
}

Task<DocumentStore::StoreResult<void>> DocumentStore::setTrashed(QUuid id, bool value) {
    co_await resumeOn(m_executor);
    auto written = changed(id, [value](ShotDocument& document) {
        document.trashedAt = value ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt;
    });
    if (!written)
        co_return failure(written.error());
    co_return {};
}

Task<DocumentManifestCache::Statistics> DocumentStore::manifestCacheStatistics() {
    co_await resumeOn(m_executor);
    co_return m_manifests.statistics();
}

} // namespace vistrel
