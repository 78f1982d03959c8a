// The store's stored text, search records and project import.

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/DocumentStore.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Library/LibraryFiles.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Values/BoundedLibraryFile.h"
#include "VistrelKit/Values/LibraryTags.h"

#include "VistrelKit/Foundation/Sha256.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <limits>

namespace vistrel {

namespace {

constexpr qint64 maximumTextFileBytes = 2'097'152;
constexpr qsizetype maximumVerifiedSources = 512;
constexpr qint64 digestChunkBytes = 1 << 20;

const QString textName = QStringLiteral("text.json");

// The SHA-256 of a file in lower-case hexadecimal, read in chunks between cancellation checks.
Result<QString, FileError> fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(FileError{FileFailure::cannotOpen, path, errno});
    Sha256 hash;
    while (!file.atEnd()) {
        checkCancellation();
        const QByteArray chunk = file.read(digestChunkBytes);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return failure(FileError{FileFailure::readFailed, path, 0});
        hash.add(chunk);
    }
    return hash.hexResult();
}

} // namespace

DocumentStore::StoreResult<std::optional<StoredText>>
DocumentStore::storedTextNow(const QUuid& id) const {
    auto shotFolder = m_manifests.openFolder(id);
    if (!shotFolder && shotFolder.error().code == ENOENT)
        return std::optional<StoredText>();
    if (!shotFolder)
        return failure(shotFolder.error());
    if (!shotFolder->contains(textName))
        return std::optional<StoredText>();
    VISTREL_TRY(const QByteArray bytes,
                BoundedLibraryFile::read(*shotFolder, textName, maximumTextFileBytes));
    VISTREL_TRY(const Json json, JsonText::parse(bytes));
    if (json.is_object()) {
        const auto version = json.find("schemaVersion");
        const bool isNewer =
            version != json.end() && version->is_number_integer() &&
            (version->is_number_unsigned()
                 ? version->get<std::uint64_t>() > StoredText::currentSchemaVersion
                 : version->get<std::int64_t>() > StoredText::currentSchemaVersion);
        if (isNewer)
            return failure(DocumentFailure::unsupportedVersion);
    }
    VISTREL_TRY(const StoredText decoded, decodeJson([&] { return StoredText::fromJson(json); }));
    VISTREL_TRY(StoredText text, decoded.validated());
    if (text.identity.documentID != id)
        return failure(DocumentFailure::invalid);
    return std::optional(std::move(text));
}

Task<DocumentStore::StoreResult<std::optional<StoredText>>> DocumentStore::storedText(QUuid id) {
    co_await resumeOn(m_executor);
    co_return storedTextNow(id);
}

Task<DocumentStore::StoreResult<std::optional<StoredText>>>
DocumentStore::storedText(RenderSnapshot snapshot, TextRecognitionConfiguration configuration) {
    co_await resumeOn(m_executor);
    auto stored = storedTextNow(snapshot.document().id);
    if (!stored || !*stored)
        co_return stored;
    auto identity = StoredTextIdentity::make(snapshot, configuration);
    if (!identity)
        co_return failure(storeError(identity.error()));
    if ((*stored)->identity != *identity)
        co_return std::optional<StoredText>();
    co_return stored;
}

DocumentStore::StoreResult<StoredText> DocumentStore::saveTextNow(const TextSave& save) {
    auto identity = StoredTextIdentity::make(save.snapshot, save.configuration);
    if (!identity)
        return failure(storeError(identity.error()));
    const QUuid id = save.snapshot.document().id;
    VISTREL_TRY(const std::optional<StoredText> current, storedTextNow(id));
    const std::optional<std::uint64_t> storedRevision =
        current ? std::optional(current->revision) : std::nullopt;
    if (save.expectedRevision != storedRevision)
        return failure(StoredTextFailure::conflict);

    if (auto stored = writeCheckpoint(save.snapshot); !stored)
        return failure(stored.error());
    VISTREL_TRY(const RenderSnapshot reloaded, loadSnapshotNow(id));
    auto storedIdentity = StoredTextIdentity::make(reloaded, save.configuration);
    if (!storedIdentity)
        return failure(storeError(storedIdentity.error()));
    if (*storedIdentity != *identity)
        return failure(StoredTextFailure::imageChanged);
    if (current && current->revision == std::numeric_limits<std::uint64_t>::max())
        return failure(DocumentFailure::invalid);

    StoredText text{.identity = *identity,
                    .revision = current ? current->revision + 1 : 1,
                    .modifiedAt = QDateTime::currentDateTimeUtc(),
                    .original = save.original,
                    .edited = save.edited,
                    .qrCodes = save.qrCodes};
    VISTREL_TRY(text, text.validated());
    VISTREL_TRY(const QByteArray bytes, JsonText::serialize(text.toJson()));
    if (bytes.size() > maximumTextFileBytes)
        return failure(DocumentFailure::invalid);
    checkCancellation();
    VISTREL_TRY(const FolderHandle shotFolder, m_manifests.openFolder(id));
    if (auto written = shotFolder.writeAtomically(textName, bytes); !written)
        return failure(written.error());
    return text;
}

Task<DocumentStore::StoreResult<StoredText>> DocumentStore::saveText(TextSave save) {
    co_await resumeOn(m_executor);
    co_return saveTextNow(save);
}

DocumentStore::StoreResult<bool> DocumentStore::isTextOfSource(const QUuid& id,
                                                               const StoredTextIdentity& identity) {
    const QString source = folder(id) + QStringLiteral("/source.png");
    VISTREL_TRY(const LibrarySourceReceipt receipt,
                LibrarySourceReceipt::make(source, identity.sourceDigest));
    if (m_verifiedTextSources.value(id) == receipt)
        return true;
    VISTREL_TRY(const QString digest, fileDigest(source));
    if (digest == identity.sourceDigest) {
        VISTREL_TRY(const LibrarySourceReceipt again,
                    LibrarySourceReceipt::make(source, identity.sourceDigest));
        if (again == receipt) {
            if (m_verifiedTextSources.size() >= maximumVerifiedSources)
                m_verifiedTextSources.clear();
            m_verifiedTextSources.insert(id, receipt);
            return true;
        }
    }
    m_verifiedTextSources.remove(id);
    return false;
}

DocumentStore::StoreResult<LibrarySearchRecord> DocumentStore::searchRecordNow(const QUuid& id) {
    VISTREL_TRY(const ShotDocument current, m_manifests.document(id));
    VISTREL_TRY(const std::optional<StoredText> stored, storedTextNow(id));
    QString body;
    if (stored) {
        const StoredTextIdentity& identity = stored->identity;
        VISTREL_TRY(const bool matches, identity.matchesDocumentContent(current));
        if (matches) {
            VISTREL_TRY(const bool verified, isTextOfSource(id, identity));
            if (verified) {
                QStringList lines{stored->edited};
                for (const RecognizedCode& code : stored->qrCodes)
                    lines.append(code.value);
                body = lines.join(QLatin1Char('\n'));
                if (stored->qrCodes.empty())
                    body += QLatin1Char('\n');
            }
        }
    }
    VISTREL_TRY(const ShotDocument tagged, m_manifests.document(id));
    VISTREL_TRY(const FolderHandle shotFolder, m_manifests.openFolder(tagged.id));
    auto tags = LibraryTags::read(shotFolder);
    if (!tags)
        return failure(storeError(tags.error()));
    return LibrarySearchRecord{.id = current.id,
                               .kind = LibraryMediaKind::image,
                               .title = current.title,
                               .modifiedAt = current.modifiedAt,
                               .createdAt = current.createdAt,
                               .tags = tags->tags,
                               .body = body};
}

Task<DocumentStore::StoreResult<LibrarySearchRecord>> DocumentStore::searchRecord(QUuid id) {
    co_await resumeOn(m_executor);
    co_return searchRecordNow(id);
}

Task<DocumentStore::StoreResult<void>> DocumentStore::acceptProject(ImportedProject project) {
    co_await resumeOn(m_executor);
    const QUuid id = project.snapshot.document().id;
    const QString destination = folder(id);
    if (LibraryFiles::isOccupied(destination))
        co_return failure(DocumentFailure::invalid);

    const QString temporary = root() + QStringLiteral("/.project-import-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const auto removeTemporary = qScopeGuard([&] { QDir(temporary).removeRecursively(); });
    auto made = DocumentStore::make(temporary, {.trashMover = m_trashMover});
    if (!made)
        co_return failure(made.error());
    const std::shared_ptr<DocumentStore> importing = *made;
    if (auto stored = co_await importing->checkpoint(project.snapshot); !stored)
        co_return stored;
    if (project.text) {
        // Named: g++ 12 destroys a braced argument of a coroutine twice.
        TextSave save{.snapshot = project.snapshot,
                      .configuration = project.text->identity.configuration,
                      .original = project.text->original,
                      .edited = project.text->edited,
                      .qrCodes = project.text->qrCodes};
        auto saved = co_await importing->saveText(std::move(save));
        if (!saved)
            co_return failure(saved.error());
    }
    checkCancellation();
    if (auto moved = FileIO::moveWithoutReplacing(importing->folder(id), destination); !moved)
        co_return failure(moved.error());
    co_return {};
}

} // namespace vistrel
