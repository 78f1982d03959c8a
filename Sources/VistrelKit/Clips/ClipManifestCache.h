#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Document/ManifestCache.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace vistrel {

// One of a clip's two manifest files: "clip.json" (primary) or "clip.previous.json".
struct ClipManifestKey {
    QUuid id;
    bool isPrimary = true;

    bool operator==(const ClipManifestKey&) const = default;
};

inline size_t qHash(const ClipManifestKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.id, key.isPrimary);
}

// A manifest file's bytes and, once decoded and validated, its document.
class ClipManifestRecord {
public:
    // A record of the bytes alone, holding a private copy so that it never pins a larger buffer.
    static ClipManifestRecord copying(const QByteArray& data);

    ClipManifestRecord(QByteArray data, std::optional<ClipDocument> document);

    const QByteArray& data() const { return m_data; }
    const std::optional<ClipDocument>& document() const { return m_document; }
    ClipManifestRecord withDocument(ClipDocument document) const;

    // The bytes plus 256; a document adds its own size, its title and its digest.
    std::int64_t cost() const;

private:
    QByteArray m_data;
    std::optional<ClipDocument> m_document;
};

// The clip store's decoded manifests, 8 MiB and 8,192 entries at most.
class ClipManifestCache : public ManifestCache<ClipManifestKey, ClipManifestRecord> {
public:
    static constexpr std::int64_t defaultByteLimit = 8'388'608;
    static constexpr std::int64_t defaultCountLimit = 8'192;

    ClipManifestCache()
        : ManifestCache(defaultByteLimit, defaultCountLimit) {}
};

} // namespace vistrel
