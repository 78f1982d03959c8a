#include "VistrelKit/Annotations/AnnotationImage.h"

#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Values/DocumentDecoding.h"

namespace vistrel {

namespace {

bool isInlineSize(PixelSize size) {
    return size.width >= 1 && size.width <= AnnotationImage::maximumSide && size.height >= 1 &&
           size.height <= AnnotationImage::maximumSide &&
           size.width * size.height <= AnnotationImage::maximumPixels;
}

} // namespace

AnnotationImage::AnnotationImage(const QUuid& id, QByteArray pngData, PixelSize pixelSize,
                                 QString contentIdentity)
    : m_id(id)
    , m_pngData(std::move(pngData))
    , m_pixelSize(pixelSize)
    , m_contentIdentity(std::move(contentIdentity)) {
}

Result<AnnotationImage, DocumentFailure> AnnotationImage::make(const QByteArray& pngData,
                                                               const QUuid& id) {
    // The byte count comes first, before a byte is copied or hashed.
    if (pngData.size() < DocumentAssetReference::minimumEncodedBytes ||
        pngData.size() > maximumBytes)
        return failure(DocumentFailure::invalid);
    // The PNG checks of a document asset, which also copies the bytes and digests them; the
    // tighter limits of an inline picture follow.
    VISTREL_TRY(const DocumentAsset asset, DocumentAsset::make(pngData, id));
    const DocumentAssetReference& reference = asset.reference();
    if (!isInlineSize(reference.pixelSize()))
        return failure(DocumentFailure::invalid);
    return AnnotationImage(id, asset.pngData(), reference.pixelSize(), reference.digest());
}

Result<AnnotationImage, DocumentFailure> AnnotationImage::validated() const {
    VISTREL_TRY(const AnnotationImage inspected, make(m_pngData, m_id));
    if (inspected.pixelSize() != m_pixelSize)
        return failure(DocumentFailure::invalid);
    return *this;
}

OrderedJson AnnotationImage::toJson() const {
    return OrderedJson{{"id", encodeUuid(m_id)},
                       {"pngData", encodeBase64(m_pngData)},
                       {"pixelSize", m_pixelSize.toJson()}};
}

AnnotationImage AnnotationImage::fromJson(const OrderedJson& json) {
    const QUuid id = readUuid(requiredField(json, "id"));
    const QByteArray pngData = readBase64(requiredField(json, "pngData"));
    const PixelSize pixelSize = PixelSize::fromJson(requiredField(json, "pixelSize"));
    auto image = make(pngData, id);
    if (!image || image->pixelSize() != pixelSize)
        throw DocumentInvalidError("embedded picture does not match its bytes");
    return *std::move(image);
}

} // namespace vistrel
