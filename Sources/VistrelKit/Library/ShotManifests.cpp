#include "VistrelKit/Library/ShotManifests.h"

#include "VistrelKit/Document/DocumentAssetFiles.h"
#include "VistrelKit/Values/DocumentDecoding.h"

#include <QSet>

#include <cerrno>

namespace vistrel {

namespace {

const QString currentName = QStringLiteral("document.json");
const QString previousName = QStringLiteral("document.previous.json");

bool holdsInlineImage(const ShotDocument& document) {
    for (const Annotation& annotation : document.edits.annotations)
        if (annotation.image)
            return true;
    return false;
}

} // namespace

ShotManifests::ShotManifests(QString root)
    : m_root(std::move(root)) {
}

QString ShotManifests::folder(const QUuid& id) const {
    return m_root + QLatin1Char('/') + id.toString(QUuid::WithoutBraces).toUpper();
}

Result<FolderHandle, FileError> ShotManifests::openFolder(const QUuid& id) const {
    return FolderHandle::open(folder(id));
}

Result<QByteArray, DocumentStoreError> ShotManifests::readManifest(const FolderHandle& folder,
                                                                   const QString& name) {
    auto bytes = folder.read(name, maximumBytes);
    if (bytes)
        return *std::move(bytes);
    const FileFailure why = bytes.error().failure;
    if (why == FileFailure::unexpectedSize || why == FileFailure::changedWhileReading)
        return failure(DocumentFailure::invalid);
    return failure(bytes.error());
}

Result<void, DocumentStoreError> ShotManifests::rejectFutureVersion(const QByteArray& bytes) {
    // Damage is left for the decoder to report.
    const auto json = JsonText::parse(bytes);
    if (!json || !json->is_object())
        return {};
    const auto version = json->find("schemaVersion");
    if (version == json->end() || !version->is_number_integer())
        return {};
    const bool isNewer = version->is_number_unsigned()
                             ? version->get<std::uint64_t>() > std::uint64_t(newestSchemaVersion)
                             : version->get<std::int64_t>() > newestSchemaVersion;
    if (isNewer)
        return failure(DocumentFailure::unsupportedVersion);
    return {};
}

Result<ShotDocument, DocumentStoreError> ShotManifests::decoded(const QByteArray& bytes) {
    auto json = JsonText::parseOrdered(bytes);
    if (!json)
        return failure(json.error());
    auto document =
        decodeDocumentJson<DocumentStoreError>([&] { return ShotDocument::fromJson(*json); });
    if (!document)
        return failure(document.error());
    auto validated = document->validated();
    if (!validated)
        return failure(storeError(validated.error()));
    return *std::move(validated);
}

Result<DocumentManifestRecord, DocumentStoreError>
ShotManifests::checkedManifest(const FolderHandle& folder, const QString& name, bool cacheHeader) {
    const QString path = folder.pathOf(name);
    VISTREL_TRY(const QByteArray bytes, readManifest(folder, name));
    if (auto cached = m_cache.record(path, bytes))
        return *std::move(cached);
    if (auto gate = rejectFutureVersion(bytes); !gate)
        return failure(gate.error());
    DocumentManifestRecord record = DocumentManifestRecord::copying(bytes);
    if (cacheHeader)
        m_cache.insert(record, path);
    return record;
}

Result<ShotDocument, DocumentStoreError>
ShotManifests::decodedManifest(const DocumentManifestRecord& record, const QString& path,
                               const QUuid& id) {
    if (record.document()) {
        if (record.document()->id != id)
            return failure(DocumentFailure::invalid);
        return *record.document();
    }
    VISTREL_TRY(ShotDocument document, decoded(record.data()));
    if (document.id != id)
        return failure(DocumentFailure::invalid);
    m_cache.insert(DocumentManifestRecord(record.data(), document), path);
    return document;
}

Result<ShotDocument, DocumentStoreError>
ShotManifests::readDocument(const FolderHandle& folder, const QString& name, const QUuid& id) {
    VISTREL_TRY(const DocumentManifestRecord record, checkedManifest(folder, name, false));
    return decodedManifest(record, folder.pathOf(name), id);
}

Result<ShotDocument, DocumentStoreError> ShotManifests::document(const QUuid& id) {
    VISTREL_TRY(const FolderHandle shotFolder, openFolder(id));
    DocumentStoreError lastError = DocumentFailure::invalid;
    for (const QString& name : {currentName, previousName}) {
        auto document = readDocument(shotFolder, name, id);
        if (document)
            return document;
        if (document.error() == DocumentStoreError(DocumentFailure::unsupportedVersion))
            return document;
        lastError = document.error();
    }
    return failure(lastError);
}

Result<std::optional<StoredManifest>, DocumentStoreError>
ShotManifests::checkpointBase(const QUuid& id) {
    std::optional<StoredManifest> base;
    auto shotFolder = openFolder(id);
    if (!shotFolder && shotFolder.error().code == ENOENT)
        return base;
    if (!shotFolder)
        return failure(shotFolder.error());
    for (const QString& name : {currentName, previousName}) {
        const QString path = shotFolder->pathOf(name);
        VISTREL_TRY(const auto status, shotFolder->status(name));
        // A link in a manifest's place is damage, skipped as a manifest that does not decode.
        if (!status || S_ISLNK(status->st_mode))
            continue;
        VISTREL_TRY(const QByteArray bytes, readManifest(*shotFolder, name));
        std::optional<DocumentManifestRecord> record = m_cache.record(path, bytes);
        if (!record) {
            if (auto gate = rejectFutureVersion(bytes); !gate)
                return failure(gate.error());
            record = DocumentManifestRecord::copying(bytes);
            // The previous copy of a usable manifest is only gated, and its header remembered.
            if (base)
                m_cache.insert(*record, path);
        }
        if (base)
            continue;
        auto document = decodedManifest(*record, path, id);
        if (!document)
            continue;
        base = StoredManifest{record->data(), *std::move(document), name == currentName};
    }
    return base;
}

Result<void, DocumentStoreError> ShotManifests::write(const ShotDocument& document,
                                                      const std::optional<StoredManifest>& base) {
    if (base && base->isPrimary && base->document == document)
        return {};
    VISTREL_TRY(const QByteArray bytes, JsonText::serialize(Json(document.toJson())));
    if (bytes.size() > maximumBytes)
        return failure(DocumentFailure::invalid);

    VISTREL_TRY(const FolderHandle shotFolder, openFolder(document.id));
    if (base) {
        if (auto written = shotFolder.writeAtomically(previousName, base->data); !written)
            return failure(written.error());
        m_cache.insert(DocumentManifestRecord(base->data, base->document),
                       shotFolder.pathOf(previousName));
    }
    const QString currentPath = shotFolder.pathOf(currentName);
    if (auto written = shotFolder.writeAtomically(currentName, bytes); !written)
        return failure(written.error());
    // A document with inline pictures is large in memory; the next read decodes it again.
    std::optional<ShotDocument> cached;
    if (!holdsInlineImage(document))
        cached = document;
    m_cache.insert(DocumentManifestRecord(bytes, std::move(cached)), currentPath);
    return {};
}

Result<void, DocumentStoreError> ShotManifests::pruneAssets(const QUuid& id) {
    VISTREL_TRY(const FolderHandle shotFolder, openFolder(id));
    VISTREL_TRY(const auto assets, shotFolder.status(QStringLiteral("assets")));
    if (!assets || !S_ISDIR(assets->st_mode))
        return {};
    QSet<QString> retained;
    for (const QString& name : {currentName, previousName}) {
        if (!shotFolder.contains(name))
            continue;
        VISTREL_TRY(const ShotDocument document, readDocument(shotFolder, name, id));
        for (const DocumentAssetReference& reference : document.edits.assetReferences())
            retained.insert(reference.digest());
    }
    if (auto pruned = DocumentAssetFiles(shotFolder).prune(retained); !pruned)
        return failure(storeError(pruned.error()));
    return {};
}

} // namespace vistrel
