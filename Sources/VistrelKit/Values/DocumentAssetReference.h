#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace vistrel {

// How a document names one embedded PNG: by the SHA-256 of its bytes. Every reference that
// exists has passed the reference check, so it is made only through make() or fromJson().
class DocumentAssetReference {
public:
    static constexpr std::int64_t maximumEncodedBytes = 64'000'000;
    static constexpr std::int64_t maximumPixels = 32'000'000;
    static constexpr std::int64_t maximumDocumentBytes = 128'000'000;
    // The PNG signature and its IHDR chunk.
    static constexpr std::int64_t minimumEncodedBytes = 33;

    // Refuses a digest that is not 64 lower-case hexadecimal characters, a byte count outside
    // 33 to 64,000,000, a side outside 1 to 32,768 and an area above 32,000,000.
    static Result<DocumentAssetReference, DocumentFailure>
    make(const QUuid& id, const QString& digest, std::int64_t byteCount, PixelSize pixelSize);

    static bool isDigest(const QString& text);
    // The digest text of PNG bytes: SHA-256, two lower-case hexadecimal digits a byte.
    static QString digestOf(const QByteArray& bytes);

    const QUuid& id() const { return m_id; }
    const QString& digest() const { return m_digest; }
    std::int64_t byteCount() const { return m_byteCount; }
    PixelSize pixelSize() const { return m_pixelSize; }

    // "assets/" + digest + ".png", relative to the owning folder.
    QString relativePath() const;

    // Whether the two name the same picture: equal digest, byte count and pixel size.
    bool describesSamePicture(const DocumentAssetReference& other) const;

    // Keys "id", "digest", "byteCount", "pixelSize"; writing performs no checks.
    OrderedJson toJson() const;
    // Throws JsonDecodeError for a missing or mistyped key, and DocumentInvalidError for a
    // reference that fails the check, so that the decode around it fails as a whole.
    static DocumentAssetReference fromJson(const OrderedJson& json);

    bool operator==(const DocumentAssetReference&) const = default;

private:
    DocumentAssetReference(const QUuid& id, const QString& digest, std::int64_t byteCount,
                           PixelSize pixelSize);

    QUuid m_id;
    QString m_digest;
    std::int64_t m_byteCount = 0;
    PixelSize m_pixelSize;
};

} // namespace vistrel
