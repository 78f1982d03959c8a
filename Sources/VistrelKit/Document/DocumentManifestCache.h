#pragma once

#include "VistrelKit/Document/ManifestCache.h"
#include "VistrelKit/Document/ShotDocument.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vistrel {

// One cached shot manifest ("document.json" or its previous copy): the file's bytes and, once
// the store has decoded and validated them, the document.
class DocumentManifestRecord {
public:
    // A record of bytes whose header alone was checked. It keeps a private copy, so that it
    // never pins a larger read buffer or a mapped file.
    static DocumentManifestRecord copying(const QByteArray& data);

    DocumentManifestRecord(QByteArray data, std::optional<ShotDocument> document);

    const QByteArray& data() const { return m_data; }
    const std::optional<ShotDocument>& document() const { return m_document; }

    // An estimate of the memory the record keeps alive, in bytes.
    std::int64_t cost() const;

private:
    QByteArray m_data;
    std::optional<ShotDocument> m_document;
};

// The document store's manifests by the location of the manifest file.
class DocumentManifestCache : public ManifestCache<QString, DocumentManifestRecord> {
public:
    static constexpr std::int64_t defaultByteLimit = 33'554'432;
    static constexpr std::int64_t defaultCountLimit = 2'048;

    DocumentManifestCache()
        : ManifestCache(defaultByteLimit, defaultCountLimit) {}
};

} // namespace vistrel
