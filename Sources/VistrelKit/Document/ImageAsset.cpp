#include "VistrelKit/Document/ImageAsset.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Values/DocumentAssetReference.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

constexpr auto bitmapFormat = QImage::Format_RGBA8888_Premultiplied;

bool hasEightBitComponents(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        return true;
    default:
        return false;
    }
}

bool isSrgb(const QImage& image) {
    return image.colorSpace() == QColorSpace(QColorSpace::SRgb);
}

// The reduced image that windows and thumbnails show: at most 1600 pixels on its larger side,
// in sRGB. A small enough sRGB image is its own preview.
Result<QImage, ImageFailure> makePreview(const QImage& image) {
    checkCancellation();
    double scale = double(ImageAsset::previewDimension) / std::max(image.width(), image.height());
    if (scale >= 1) {
        if (isSrgb(image))
            return image;
        scale = 1;
    }
    const int width = std::max(1, int(std::ceil(image.width() * scale)));
    const int height = std::max(1, int(std::ceil(image.height() * scale)));
    QImage preview(width, height, bitmapFormat);
    if (preview.isNull())
        return failure(ImageFailure::invalidSize);
    preview.setColorSpace(QColorSpace::SRgb);
    preview.fill(Qt::transparent);
    const QImage source = image.colorSpace().isValid() && !isSrgb(image)
                              ? image.convertedToColorSpace(QColorSpace::SRgb)
                              : image;
    {
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), source);
    }
    checkCancellation();
    return preview;
}

// Ends the interval on every path, failures and cancellation included.
class EncodeInterval {
public:
    EncodeInterval()
        : m_token(Performance::begin("Encode")) {}
    EncodeInterval(const EncodeInterval&) = delete;
    EncodeInterval& operator=(const EncodeInterval&) = delete;
    ~EncodeInterval() { Performance::end("Encode", m_token); }

private:
    Performance::Token m_token;
};

} // namespace

bool ImageAsset::isWithinLimits(PixelSize size) {
    return size.width >= 1 && size.width <= maximumSide && size.height >= 1 &&
           size.height <= maximumSide && size.width * size.height <= maximumPixels;
}

ImageAsset::ImageAsset(Token, const QUuid& id, PixelSize pixelSize, QImage preview,
                       std::shared_ptr<DecodedImageCache> cache, std::optional<QImage> initialImage,
                       std::optional<QByteArray> archivedData)
    : m_id(id)
    , m_pixelSize(pixelSize)
    , m_preview(std::move(preview))
    , m_cache(std::move(cache))
    , m_initialImage(std::move(initialImage))
    , m_archivedData(std::move(archivedData)) {
}

ImageAsset::~ImageAsset() {
    m_cache->remove(m_decodeCacheID);
}

Result<ImageAsset::Pointer, ImageFailure>
ImageAsset::fromImage(const QImage& image, const QUuid& id,
                      std::shared_ptr<DecodedImageCache> cache) {
    checkCancellation();
    if (image.isNull() || !isWithinLimits({image.width(), image.height()}))
        return failure(ImageFailure::invalidSize);
    VISTREL_TRY(QImage preview, makePreview(image));
    return std::make_shared<ImageAsset>(Token{}, id, PixelSize{image.width(), image.height()},
                                        std::move(preview), std::move(cache), image, std::nullopt);
}

Result<ImageAsset::Pointer, ImageFailure>
ImageAsset::detaching(const QImage& image, std::shared_ptr<DecodedImageCache> cache) {
    checkCancellation();
    if (!hasEightBitComponents(image) || !isWithinLimits({image.width(), image.height()}))
        return failure(ImageFailure::invalidSize);
    QImage copy(image.size(), bitmapFormat);
    if (copy.isNull())
        return failure(ImageFailure::invalidSize);
    copy.setColorSpace(image.colorSpace().isValid() ? image.colorSpace()
                                                    : QColorSpace(QColorSpace::SRgb));
    {
        QPainter painter(&copy);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image);
    }
    checkCancellation();
    return fromImage(copy, QUuid::createUuid(), std::move(cache));
}

Result<ImageAsset::Pointer, ImageFailure>
ImageAsset::fromArchivedPngData(const QByteArray& data, int previewMaxDimension,
                                std::shared_ptr<DecodedImageCache> cache) {
    checkCancellation();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || !isWithinLimits({size.width(), size.height()}))
        return failure(ImageFailure::unreadable);
    checkCancellation();
    const int largerSide = std::max(size.width(), size.height());
    if (largerSide > previewMaxDimension) {
        const double scale = double(std::max(previewMaxDimension, 1)) / largerSide;
        reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() * scale))),
                                   std::max(1, int(std::lround(size.height() * scale)))));
    }
    const QImage thumbnail = reader.read();
    if (thumbnail.isNull())
        return failure(ImageFailure::unreadable);
    checkCancellation();
    VISTREL_TRY(QImage preview, makePreview(thumbnail));
    return std::make_shared<ImageAsset>(Token{}, QUuid::createUuid(),
                                        PixelSize{size.width(), size.height()}, std::move(preview),
                                        std::move(cache), std::nullopt, data);
}

Result<ImageAsset::Pointer, ImageFailure> ImageAsset::fromFile(const QString& path) {
    // Read whole first, without blocking: a named pipe or a device given as an image must fail
    // at once rather than hold a pool thread for ever.
    const auto bytes =
        FileIO::readBounded(path, maximumImageFileBytes, FileIO::SymbolicLink::followed);
    if (!bytes)
        return failure(ImageFailure::unreadable);
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || !isWithinLimits({size.width(), size.height()}))
        return failure(ImageFailure::unreadable);
    const QImage image = reader.read();
    if (image.isNull())
        return failure(ImageFailure::unreadable);
    return fromImage(image, QUuid::createUuid(), DecodedImageCache::shared());
}

ImageAsset::Pointer ImageAsset::fromSnapshotImage(const QImage& image) {
    QImage preview = image;
    try {
        if (auto made = makePreview(image))
            preview = *std::move(made);
    } catch (...) {
        // Even a cancelled task gets its snapshot; the image itself serves as the preview.
    }
    return std::make_shared<ImageAsset>(
        Token{}, QUuid::createUuid(), PixelSize{image.width(), image.height()}, std::move(preview),
        DecodedImageCache::shared(), image, std::nullopt);
}

Result<ImageAsset::Pointer, ImageFailure> ImageAsset::prepareCapture(const QImage& image) {
    return prepareCapture(image, [](const QImage& captured) { return detaching(captured); });
}

Result<ImageAsset::Pointer, ImageFailure> ImageAsset::prepareCapture(const QImage& image,
                                                                     const Preparation& prepare) {
    checkCancellation();
    auto prepared = prepare(image);
    // A caller cancelled meanwhile drops the asset, and a cancellation outranks another error.
    checkCancellation();
    return prepared;
}

Result<QByteArray, ImageFailure> ImageAsset::pngData(const QImage& image) {
    const EncodeInterval interval;
    checkCancellation();
    std::optional<QByteArray> bytes = PngEncoder::encode(image);
    if (!bytes)
        return failure(ImageFailure::encoding);
    checkCancellation();
    return *std::move(bytes);
}

ImageAsset::Source ImageAsset::source() const {
    const std::lock_guard guard(m_lock);
    return {m_initialImage, m_archivedData};
}

Result<QByteArray, ImageFailure> ImageAsset::sourcePng() const {
    const Source held = source();
    if (held.archivedData)
        return *held.archivedData;
    if (held.initialImage)
        return pngData(*held.initialImage);
    return failure(ImageFailure::unreadable);
}

Result<QImage, ImageFailure> ImageAsset::image() const {
    checkCancellation();
    const Source held = source();
    if (held.initialImage)
        return *held.initialImage;
    if (!held.archivedData)
        return failure(ImageFailure::unreadable);
    const QByteArray& data = *held.archivedData;
    const PixelSize expected = m_pixelSize;
    auto decoded =
        m_cache->image(m_decodeCacheID, [&data, expected]() -> Result<QImage, ImageFailure> {
            QImage image = QImage::fromData(data);
            if (image.isNull() || image.width() != expected.width ||
                image.height() != expected.height)
                return failure(ImageFailure::unreadable);
            return image;
        });
    checkCancellation();
    return decoded;
}

Result<void, ImageFileError> ImageAsset::archiveOriginal(const FolderHandle& folder,
                                                         const QString& name) {
    VISTREL_TRY(const QByteArray bytes, sourcePng());
    if (auto written = folder.writeAtomically(name, bytes); !written)
        return failure(written.error());
    auto readBack = folder.readExactly(name, bytes.size());
    if (!readBack)
        return failure(readBack.error());
    const std::lock_guard guard(m_lock);
    m_archivedData = *std::move(readBack);
    m_initialImage.reset();
    return {};
}

Result<void, ImageFileError> ImageAsset::copySourcePNG(const QString& path) const {
    VISTREL_TRY(const QByteArray bytes, sourcePng());
    if (auto written = FileIO::writeNew(path, bytes); !written)
        return failure(written.error());
    checkCancellation();
    return {};
}

Result<QString, ImageFailure> ImageAsset::stableSourceDigest() const {
    {
        const std::lock_guard guard(m_lock);
        if (m_sourceDigest)
            return *m_sourceDigest;
    }
    VISTREL_TRY(const QByteArray bytes, sourcePng());
    checkCancellation();
    const QString digest = DocumentAssetReference::digestOf(bytes);
    const std::lock_guard guard(m_lock);
    // Two callers may both compute; the first to store wins.
    if (!m_sourceDigest)
        m_sourceDigest = digest;
    return *m_sourceDigest;
}

std::int64_t ImageAsset::retainedSourceCharge() const {
    const std::lock_guard guard(m_lock);
    if (m_archivedData)
        return m_archivedData->size();
    return m_pixelSize.width * m_pixelSize.height * 4;
}

} // namespace vistrel
