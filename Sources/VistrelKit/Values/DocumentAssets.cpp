#include "VistrelKit/Values/DocumentAssets.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <array>
#include <optional>

namespace vistrel {

namespace {

constexpr std::size_t maximumListEntries = 2 * DocumentAssets::maximumCount;

constexpr std::array<unsigned char, 8> pngSignature = {0x89, 0x50, 0x4E, 0x47,
                                                       0x0D, 0x0A, 0x1A, 0x0A};
// The length 13 and the type of an IHDR chunk, which must come first.
constexpr std::array<unsigned char, 8> headerChunkStart = {0x00, 0x00, 0x00, 0x0D,
                                                           0x49, 0x48, 0x44, 0x52};

std::uint32_t bigEndian32(const QByteArray& bytes, qsizetype offset) {
    const auto byte = [&](qsizetype i) { return static_cast<std::uint32_t>(uchar(bytes[i])); };
    return byte(offset) << 24 | byte(offset + 1) << 16 | byte(offset + 2) << 8 | byte(offset + 3);
}

bool startsWith(const QByteArray& bytes, qsizetype offset,
                const std::array<unsigned char, 8>& what) {
    for (std::size_t i = 0; i < what.size(); ++i)
        if (uchar(bytes[offset + qsizetype(i)]) != what[i])
            return false;
    return true;
}

// The pixel size a PNG declares, when its bytes hold one complete still image: the signature, an
// IHDR chunk first, image data, and an IEND chunk within the bytes. The pixels are not decoded.
// An animation control chunk announcing several frames makes several images, which a document
// asset cannot be.
std::optional<PixelSize> declaredStillImageSize(const QByteArray& bytes) {
    if (bytes.size() < DocumentAssetReference::minimumEncodedBytes ||
        !startsWith(bytes, 0, pngSignature) || !startsWith(bytes, 8, headerChunkStart))
        return std::nullopt;
    const PixelSize size{std::int64_t(bigEndian32(bytes, 16)),
                         std::int64_t(bigEndian32(bytes, 20))};
    bool hasImageData = false;
    qsizetype offset = 8;
    while (offset + 12 <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes, offset);
        const QByteArrayView type(bytes.constData() + offset + 4, 4);
        if (length > 0x7FFF'FFFFu || qsizetype(length) > bytes.size() - offset - 12)
            return std::nullopt;
        if (type == "IEND")
            return hasImageData ? std::optional(size) : std::nullopt;
        if (type == "IDAT")
            hasImageData = true;
        if (type == "acTL" && (length < 4 || bigEndian32(bytes, offset + 8) != 1))
            return std::nullopt;
        offset += 12 + qsizetype(length);
    }
    return std::nullopt;
}

} // namespace

DocumentAsset::DocumentAsset(DocumentAssetReference reference, QByteArray pngData)
    : m_reference(std::move(reference))
    , m_pngData(std::move(pngData)) {
}

Result<DocumentAsset, DocumentFailure> DocumentAsset::make(const QByteArray& pngData,
                                                           const QUuid& id) {
    checkCancellation();
    if (pngData.size() < DocumentAssetReference::minimumEncodedBytes ||
        pngData.size() > DocumentAssetReference::maximumEncodedBytes)
        return failure(DocumentFailure::invalid);
    // A deep copy: the asset never shares storage with a buffer it was given (a mapped file).
    const QByteArray bytes(pngData.constData(), pngData.size());
    const auto size = declaredStillImageSize(bytes);
    if (!size)
        return failure(DocumentFailure::invalid);
    VISTREL_TRY(auto reference,
                DocumentAssetReference::make(id, DocumentAssetReference::digestOf(bytes),
                                             bytes.size(), *size));
    DocumentAsset asset(std::move(reference), bytes);
    checkCancellation();
    return asset;
}

Result<QImage, ImageFailure> DocumentAsset::image() const {
    checkCancellation();
    QImage decoded = QImage::fromData(m_pngData, "PNG");
    if (decoded.isNull() || decoded.width() != m_reference.pixelSize().width ||
        decoded.height() != m_reference.pixelSize().height)
        return failure(ImageFailure::unreadable);
    checkCancellation();
    return decoded;
}

Result<DocumentAssets, DocumentFailure>
DocumentAssets::make(const std::vector<DocumentAsset>& assets) {
    if (assets.size() > maximumListEntries)
        return failure(DocumentFailure::invalid);
    DocumentAssets set;
    for (const DocumentAsset& asset : assets) {
        checkCancellation();
        const QString& digest = asset.reference().digest();
        if (const auto held = set.m_values.find(digest); held != set.m_values.end()) {
            if (!held->second.reference().describesSamePicture(asset.reference()) ||
                held->second.pngData() != asset.pngData())
                return failure(DocumentFailure::invalid);
            continue;
        }
        if (std::int64_t(set.m_values.size()) >= maximumCount ||
            set.m_byteCount + asset.pngData().size() > DocumentAssetReference::maximumDocumentBytes)
            return failure(DocumentFailure::invalid);
        set.m_values.emplace(digest, asset);
        set.m_byteCount += asset.pngData().size();
    }
    return set;
}

const DocumentAssets& DocumentAssets::empty() {
    static const DocumentAssets none;
    return none;
}

Result<DocumentAsset, DocumentFailure>
DocumentAssets::asset(const DocumentAssetReference& reference) const {
    const auto held = m_values.find(reference.digest());
    if (held == m_values.end() || !held->second.reference().describesSamePicture(reference))
        return failure(DocumentFailure::invalid);
    return held->second;
}

Result<DocumentAssets, DocumentFailure>
DocumentAssets::selecting(const std::vector<DocumentAssetReference>& references) const {
    std::map<QString, DocumentAsset> chosen;
    for (const DocumentAssetReference& reference : references) {
        VISTREL_TRY(auto held, asset(reference));
        chosen.emplace(reference.digest(), std::move(held));
    }
    std::vector<DocumentAsset> list;
    list.reserve(chosen.size());
    for (auto& [digest, held] : chosen)
        list.push_back(std::move(held));
    return make(list);
}

std::vector<DocumentAsset> DocumentAssets::all() const {
    std::vector<DocumentAsset> list;
    list.reserve(m_values.size());
    for (const auto& [digest, held] : m_values)
        list.push_back(held);
    return list;
}

Result<DocumentAssets, DocumentFailure> DocumentAssets::merging(const DocumentAssets& other) const {
    std::vector<DocumentAsset> list = all();
    const std::vector<DocumentAsset> others = other.all();
    list.insert(list.end(), others.begin(), others.end());
    return make(list);
}

} // namespace vistrel
