#pragma once

#include "VistrelKit/Document/DocumentManifestCache.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Library/DocumentStoreError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace vistrel {

// The manifest a checkpoint builds on: its bytes as read, its validated document, and whether it
// came from "document.json" (else from "document.previous.json").
struct StoredManifest {
    QByteArray data;
    ShotDocument document;
    bool isPrimary = true;
};

// The manifests of the shot folders under one root, "document.json" with its previous copy
// "document.previous.json", read through a cache of decoded documents. Every read still reads
// the file: the cache only spares decoding bytes seen before. Synchronous and not thread-safe:
// it lives inside the store's actor. Nothing is read or written through a link: a link in a shot
// folder's place makes the shot unreadable, and one in a manifest's place is a damaged manifest,
// replaced (never written through) by the next write.
class ShotManifests {
public:
    static constexpr qint64 maximumBytes = 134'217'728;
    static constexpr std::int64_t newestSchemaVersion = ShotDocument::currentSchemaVersion;

    explicit ShotManifests(QString root);

    const QString& root() const { return m_root; }
    // The folder of a shot: the root joined with the upper-case id.
    QString folder(const QUuid& id) const;
    // That folder held open; a link in its place is refused.
    Result<FolderHandle, FileError> openFolder(const QUuid& id) const;

    // The current manifest, or its previous copy when the current one fails in any way but a
    // newer schema version; the error of the last file tried otherwise.
    Result<ShotDocument, DocumentStoreError> document(const QUuid& id);

    // The usable manifest to build on, if any. A file present that cannot be read at all or
    // has a newer schema version refuses the checkpoint; one that does not decode is skipped.
    Result<std::optional<StoredManifest>, DocumentStoreError> checkpointBase(const QUuid& id);

    // Writes `document` as the current manifest after copying the base's bytes to the previous
    // copy; writes nothing when the base is the current manifest and equal to `document`.
    Result<void, DocumentStoreError> write(const ShotDocument& document,
                                           const std::optional<StoredManifest>& base);

    // Deletes the asset files neither manifest refers to; deletes nothing while a manifest on
    // disk cannot be read.
    Result<void, DocumentStoreError> pruneAssets(const QUuid& id);

    DocumentManifestCache::Statistics statistics() const { return m_cache.statistics(); }

private:
    static Result<QByteArray, DocumentStoreError> readManifest(const FolderHandle& folder,
                                                               const QString& name);
    static Result<void, DocumentStoreError> rejectFutureVersion(const QByteArray& bytes);
    static Result<ShotDocument, DocumentStoreError> decoded(const QByteArray& bytes);

    // The cached record of the file's bytes, or a bare record of bytes that passed the version
    // gate, cached only when `cacheHeader` is set.
    Result<DocumentManifestRecord, DocumentStoreError>
    checkedManifest(const FolderHandle& folder, const QString& name, bool cacheHeader);
    // The record's document, decoded, validated and cached when the record held none.
    Result<ShotDocument, DocumentStoreError> decodedManifest(const DocumentManifestRecord& record,
                                                             const QString& path, const QUuid& id);

    // Read, gated and decoded, caching only the decoded record.
    Result<ShotDocument, DocumentStoreError> readDocument(const FolderHandle& folder,
                                                          const QString& name, const QUuid& id);

    QString m_root;
    DocumentManifestCache m_cache;
};

} // namespace vistrel
