#pragma once

#include "VistrelKit/Values/DocumentAssetReference.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <vector>

namespace vistrel {

// One embedded picture: PNG bytes that passed the PNG checks, and the reference that describes
// them exactly.
class DocumentAsset {
public:
    // Refuses bytes that are not one complete, still PNG within the reference limits. Throws
    // CancellationError when the running task is cancelled.
    static Result<DocumentAsset, DocumentFailure> make(const QByteArray& pngData, const QUuid& id);

    const DocumentAssetReference& reference() const { return m_reference; }
    const QByteArray& pngData() const { return m_pngData; }

    // The decoded picture; unreadable when it does not decode to its reference's size. Throws
    // CancellationError.
    Result<QImage, ImageFailure> image() const;

    bool operator==(const DocumentAsset&) const = default;

private:
    DocumentAsset(DocumentAssetReference reference, QByteArray pngData);

    DocumentAssetReference m_reference;
    QByteArray m_pngData;
};

// The pictures of one document, keyed by digest, at most 8,192 of them and 128,000,000 PNG
// bytes. Operations that build a set throw CancellationError when the running task is
// cancelled.
class DocumentAssets {
public:
    static constexpr std::int64_t maximumCount = 8'192;

    DocumentAssets() = default;

    // Entries with a digest already taken must carry the same picture and are dropped; the
    // first one, with its id, stays.
    static Result<DocumentAssets, DocumentFailure> make(const std::vector<DocumentAsset>& assets);
    static const DocumentAssets& empty();

    const std::map<QString, DocumentAsset>& values() const { return m_values; }
    std::int64_t byteCount() const { return m_byteCount; }
    bool isEmpty() const { return m_values.empty(); }

    // The held asset of the reference's picture; its own reference may carry another id.
    Result<DocumentAsset, DocumentFailure> asset(const DocumentAssetReference& reference) const;
    // Just the assets the references name, each digest once.
    Result<DocumentAssets, DocumentFailure>
    selecting(const std::vector<DocumentAssetReference>& references) const;
    // Every held asset in ascending digest order.
    std::vector<DocumentAsset> all() const;
    // The union; an asset of this set wins over an equal one of the other.
    Result<DocumentAssets, DocumentFailure> merging(const DocumentAssets& other) const;

    bool operator==(const DocumentAssets&) const = default;

private:
    std::map<QString, DocumentAsset> m_values;
    std::int64_t m_byteCount = 0;
};

} // namespace vistrel
