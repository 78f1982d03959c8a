#include "VistrelKit/Clips/ClipStore.h"

#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/LibraryFiles.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vistrel {

namespace {

bool isMissingFile(const FileError& error) {
    return error.failure == FileFailure::cannotOpen && error.code == ENOENT;
}

// A newer program's manifest is refused before anything else of it is decoded.
bool declaresNewerClipSchema(const OrderedJson& json) {
    if (!json.is_object())
        return false;
    const auto version = json.find("schemaVersion");
    if (version == json.end() || !version->is_number_integer())
        return false;
    // Parsed non-negative numbers are unsigned: one beyond the signed range is newer too.
    return version->is_number_unsigned()
               ? version->get<std::uint64_t>() > std::uint64_t(ClipDocument::currentSchemaVersion)
               : version->get<std::int64_t>() > ClipDocument::currentSchemaVersion;
}

// The source facts a manifest may never change after adoption.
bool sameClipSource(const ClipDocument& a, const ClipDocument& b) {
    return a.sourceDigest == b.sourceDigest && a.duration == b.duration &&
           a.pixelSize == b.pixelSize && a.hasAudio == b.hasAudio;
}

// Puts the stored manifest's bytes in "clip.previous.json", atomically. When they came from
// "clip.json", that file is linked there instead of written again: its bytes are on disk
// already, so the checkpoint flushes one file, not two.
Result<void, FileError> keepAsPrevious(const FolderHandle& folder,
                                       const ClipStore::StoredManifest& stored) {
    if (stored.isPrimary) {
        const QString linked = FileIO::temporaryName();
        if (folder.linkAs(ClipStore::manifestName, linked)) {
            const auto bytes = folder.read(linked, ClipStore::maximumManifestBytes);
            if (bytes && *bytes == stored.data &&
                folder.moveReplacing(linked, folder, ClipStore::previousManifestName))
                return {};
            (void)folder.remove(linked);
        }
    }
    return folder.writeAtomically(ClipStore::previousManifestName, stored.data);
}

} // namespace

ClipWorkError clipWorkError(const DocumentStoreError& error) {
    return std::visit([](auto alternative) { return ClipWorkError(alternative); }, error);
}

ClipWorkError clipWorkError(const ClipMediaError& error) {
    return std::visit([](auto alternative) { return ClipWorkError(alternative); }, error);
}

QString errorDescription(const ClipWorkError& error) {
    return std::visit(
        [](const auto& failure) -> QString {
            using Failure = std::decay_t<decltype(failure)>;
            if constexpr (std::is_same_v<Failure, MediaError>)
                return errorDescription(ClipMediaError(failure));
            else
                return errorDescription(DocumentStoreError(failure));
        },
        error);
}

QString ClipStore::defaultRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vistrel/Clips");
}

QString ClipStore::folderName(const QUuid& id) {
    return QString::fromStdString(encodeUuid(id));
}

Result<std::shared_ptr<ClipStore>, FileError> ClipStore::make(const QString& root,
                                                              Options options) {
    if (auto created = LibraryFiles::createPrivateFolder(root); !created)
        return failure(created.error());
    VISTREL_TRY(FolderHandle folder, FolderHandle::open(root));
    return std::make_shared<ClipStore>(Token{}, std::move(folder), std::move(options));
}

ClipStore::ClipStore(Token, FolderHandle root, Options options)
    : m_root(std::move(root))
    , m_trashMover(std::move(options.trashMover))
    , m_inspector(options.adoptionInspector ? std::move(options.adoptionInspector)
                                            : Options::Inspector(&ClipMedia::inspect))
    , m_batchClock(options.batchClock ? std::move(options.batchClock)
                                      : std::make_shared<MonotonicClock>())
    , m_afterAdoptionStep(std::move(options.afterAdoptionStep)) {
}

Result<QString, FileError> ClipStore::digestOf(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return failure(FileError::current(FileFailure::cannotOpen, path));
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return ClipMedia::digest(file, path);
}

QUrl ClipStore::sourceURL(const QUuid& id) const {
    return QUrl::fromLocalFile(m_root.pathOf(folderName(id)) + QLatin1Char('/') + sourceName);
}

// Reading

ClipStore::StoreResult<ClipManifestRecord> ClipStore::decode(const FolderHandle& folder,
                                                             const ClipManifestKey& key) {
    const QString name = key.isPrimary ? manifestName : previousManifestName;
    VISTREL_TRY(const QByteArray bytes, folder.read(name, maximumManifestBytes));
    if (auto cached = m_manifests.record(key, bytes); cached && cached->document()) {
        if (cached->document()->id != key.id)
            return failure(ClipFailure::invalid);
        return *std::move(cached);
    }
    const ClipManifestRecord record = ClipManifestRecord::copying(bytes);
    VISTREL_TRY(const OrderedJson json,
                JsonText::parseOrdered(record.data(), ClipStore::maximumManifestDepth));
    if (declaresNewerClipSchema(json))
        return failure(ClipFailure::unsupportedVersion);
    auto read = ClipDocument::fromJson(json);
    if (!read)
        return failure(storeError(read.error()));
    VISTREL_TRY(const ClipDocument document, read->validated());
    if (document.id != key.id)
        return failure(ClipFailure::invalid);
    ClipManifestRecord decoded = record.withDocument(document);
    m_manifests.insert(decoded, key);
    return decoded;
}

ClipStore::StoreResult<ClipStore::StoredManifest> ClipStore::storedMetadataNow(const QUuid& id) {
    auto folder = m_root.child(folderName(id));
    if (!folder)
        return failure(isMissingFile(folder.error()) ? DocumentStoreError(ClipFailure::unreadable)
                                                     : DocumentStoreError(folder.error()));
    std::optional<StoredManifest> found;
    DocumentStoreError remembered = ClipFailure::unreadable;
    // Both files are always read, so that a newer version in either refuses the clip.
    for (const bool isPrimary : {true, false}) {
        auto record = decode(*folder, {id, isPrimary});
        if (!record) {
            if (const FileError* missing = std::get_if<FileError>(&record.error());
                missing && isMissingFile(*missing))
                continue;
            if (record.error() == DocumentStoreError(ClipFailure::unsupportedVersion))
                return failure(record.error());
            remembered = record.error();
            continue;
        }
        if (!found)
            found = StoredManifest{*record->document(), record->data(), isPrimary};
    }
    if (!found)
        return failure(remembered);
    return *std::move(found);
}

Task<ClipStore::StoreResult<ClipStore::StoredManifest>> ClipStore::storedMetadata(QUuid id) {
    co_await resumeOn(m_executor);
    co_return storedMetadataNow(id);
}

Task<ClipStore::StoreResult<ClipDocument>> ClipStore::metadata(QUuid id) {
    co_await resumeOn(m_executor);
    auto stored = storedMetadataNow(id);
    if (!stored)
        co_return failure(stored.error());
    co_return stored->document;
}

Task<ClipStore::StoreResult<ClipSnapshot>> ClipStore::load(QUuid id) {
    co_await resumeOn(m_executor);
    auto stored = storedMetadataNow(id);
    if (!stored)
        co_return failure(stored.error());
    auto digest = digestOf(sourceURL(id).toLocalFile());
    if (!digest)
        co_return failure(digest.error());
    // Exact text: a manifest holding the digest in upper case never loads.
    if (*digest != stored->document.sourceDigest)
        co_return failure(ClipFailure::unreadable);
    co_return ClipSnapshot{stored->document, sourceURL(id)};
}

// Checkpoints

ClipStore::StoreResult<void> ClipStore::checkpointNow(const ClipDocument& document) {
    if (auto valid = document.validated(); !valid)
        return failure(valid.error());
    VISTREL_TRY(const StoredManifest stored, storedMetadataNow(document.id));
    if (!sameClipSource(document, stored.document))
        return failure(ClipFailure::invalid);
    if (document.revision < stored.document.revision)
        return {};
    if (stored.isPrimary && document == stored.document)
        return {};
    VISTREL_TRY(const QByteArray bytes, document.encoded());
    VISTREL_TRY(const FolderHandle folder, m_root.child(folderName(document.id)));
    if (auto kept = keepAsPrevious(folder, stored); !kept)
        return failure(kept.error());
    m_manifests.insert(ClipManifestRecord::copying(stored.data).withDocument(stored.document),
                       {document.id, false});
    if (auto written = folder.writeAtomically(manifestName, bytes); !written)
        return failure(written.error());
    m_manifests.insert(ClipManifestRecord(bytes, document), {document.id, true});
    return {};
}

Task<ClipStore::StoreResult<void>> ClipStore::checkpoint(ClipDocument document) {
    co_await resumeOn(m_executor);
    co_return checkpointNow(document);
}

ClipStore::StoreResult<void>
ClipStore::writeChange(const QUuid& id, const std::function<void(ClipDocument&)>& change) {
    VISTREL_TRY(StoredManifest stored, storedMetadataNow(id));
    change(stored.document);
    ++stored.document.revision;
    stored.document.modifiedAt = QDateTime::currentDateTimeUtc();
    return checkpointNow(stored.document);
}

// Leases

ClipLease ClipStore::lease(const QUuid& id) {
    const QUuid token = QUuid::createUuid();
    m_leases.insert(token, id);
    return ClipLease(shared_from_this(), token);
}

bool ClipStore::isLeased(const QUuid& id) const {
    for (const QUuid& leased : m_leases)
        if (leased == id)
            return true;
    return false;
}

Task<void> ClipStore::releaseHolding(std::shared_ptr<ClipStore> store, QUuid token) {
    co_await store->release(token);
}

Task<void> ClipStore::release(QUuid token) {
    co_await resumeOn(m_executor);
    m_leases.remove(token);
}

Task<ClipStore::StoreResult<ClipLease>> ClipStore::hold(QUuid id) {
    co_await resumeOn(m_executor);
    if (auto stored = storedMetadataNow(id); !stored)
        co_return failure(stored.error());
    co_return lease(id);
}

Task<bool> ClipStore::isProtected(QUuid id) {
    co_await resumeOn(m_executor);
    co_return isLeased(id);
}

ClipLease::ClipLease(std::shared_ptr<ClipStore> store, QUuid token)
    : m_store(std::move(store))
    , m_token(token) {
}

ClipLease::ClipLease(ClipLease&& other) noexcept
    : m_store(std::move(other.m_store))
    , m_token(other.m_token) {
}

ClipLease& ClipLease::operator=(ClipLease&& other) noexcept {
    if (this != &other) {
        if (m_store)
            spawnDetached(ThreadPool::blockingIO(),
                          ClipStore::releaseHolding(std::move(m_store), m_token));
        m_store = std::move(other.m_store);
        m_token = other.m_token;
    }
    return *this;
}

ClipLease::~ClipLease() {
    if (m_store)
        spawnDetached(ThreadPool::blockingIO(),
                      ClipStore::releaseHolding(std::move(m_store), m_token));
}

Task<void> ClipLease::finish() {
    if (const std::shared_ptr<ClipStore> store = std::move(m_store))
        co_await store->release(m_token);
}

// Flags

Task<ClipStore::StoreResult<void>> ClipStore::setKept(QUuid id, bool value) {
    co_await resumeOn(m_executor);
    co_return writeChange(id, [value](ClipDocument& document) { document.kept = value; });
}

ClipStore::StoreResult<void> ClipStore::setTrashedNow(const QUuid& id, bool value) {
    if (isLeased(id))
        return failure(ClipFailure::busy);
    return writeChange(id, [value](ClipDocument& document) {
        document.trashedAt = value ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt;
    });
}

Task<ClipStore::StoreResult<void>> ClipStore::setTrashed(QUuid id, bool value) {
    co_await resumeOn(m_executor);
    co_return setTrashedNow(id, value);
}

Task<ClipManifestCache::Statistics> ClipStore::manifestCacheStatistics() {
    co_await resumeOn(m_executor);
    co_return m_manifests.statistics();
}

} // namespace vistrel
