#include "VistrelKit/Values/DocumentAssetReference.h"

#include "VistrelKit/Values/DocumentDecoding.h"

#include "VistrelKit/Foundation/Sha256.h"

namespace vistrel {

namespace {

constexpr std::int64_t maximumSide = 32'768;

bool isPictureSize(PixelSize size) {
    return size.width >= 1 && size.width <= maximumSide && size.height >= 1 &&
           size.height <= maximumSide &&
           size.width * size.height <= DocumentAssetReference::maximumPixels;
}

} // namespace

DocumentAssetReference::DocumentAssetReference(const QUuid& id, const QString& digest,
                                               std::int64_t byteCount, PixelSize pixelSize)
    : m_id(id)
    , m_digest(digest)
    , m_byteCount(byteCount)
    , m_pixelSize(pixelSize) {
}

Result<DocumentAssetReference, DocumentFailure> DocumentAssetReference::make(const QUuid& id,
                                                                             const QString& digest,
                                                                             std::int64_t byteCount,
                                                                             PixelSize pixelSize) {
    if (!isDigest(digest) || byteCount < minimumEncodedBytes || byteCount > maximumEncodedBytes ||
        !isPictureSize(pixelSize))
        return failure(DocumentFailure::invalid);
    return DocumentAssetReference(id, digest, byteCount, pixelSize);
}

bool DocumentAssetReference::isDigest(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (!((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f')))
            return false;
    }
    return true;
}

QString DocumentAssetReference::digestOf(const QByteArray& bytes) {
    return Sha256::hexOf(bytes);
}

QString DocumentAssetReference::relativePath() const {
    return QStringLiteral("assets/") + m_digest + QStringLiteral(".png");
}

bool DocumentAssetReference::describesSamePicture(const DocumentAssetReference& other) const {
    return m_digest == other.m_digest && m_byteCount == other.m_byteCount &&
           m_pixelSize == other.m_pixelSize;
}

OrderedJson DocumentAssetReference::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = encodeUuid(m_id);
    json["digest"] = m_digest.toStdString();
    json["byteCount"] = m_byteCount;
    json["pixelSize"] = m_pixelSize.toJson();
    return json;
}

DocumentAssetReference DocumentAssetReference::fromJson(const OrderedJson& json) {
    const QUuid id = readUuid(requiredField(json, "id"));
    const QString digest = QString::fromStdString(readString(requiredField(json, "digest")));
    const std::int64_t byteCount = readInt64(requiredField(json, "byteCount"));
    const PixelSize pixelSize = PixelSize::fromJson(requiredField(json, "pixelSize"));
    auto reference = make(id, digest, byteCount, pixelSize);
    if (!reference)
        throw DocumentInvalidError("asset reference fails its check");
    return *std::move(reference);
}

} // namespace vistrel
