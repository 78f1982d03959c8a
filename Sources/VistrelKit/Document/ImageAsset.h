#pragma once

#include "VistrelKit/Document/DecodedImageCache.h"
#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace vistrel {

// Why writing or reading the source file of an image asset failed.
using ImageFileError = std::variant<ImageFailure, FileError>;

// The source image of one shot, shared by reference and never copied. It holds the full pixels
// either decoded (from capture until first stored) or as the PNG bytes of its stored file,
// which decode on demand through its decoded-image cache. Thread-safe; operations that take
// time throw CancellationError when the running task is cancelled.
class ImageAsset {
    struct Token {};

public:
    using Pointer = std::shared_ptr<ImageAsset>;
    using Preparation = std::function<Result<Pointer, ImageFailure>(const QImage&)>;

    // Sides of 1 to 32,768 pixels and at most 64,000,000 pixels.
    static constexpr std::int64_t maximumSide = 32'768;
    static constexpr std::int64_t maximumPixels = 64'000'000;
    static bool isWithinLimits(PixelSize size);
    // The larger side of a preview at most.
    static constexpr int previewDimension = 1'600;

    // Wraps a decoded image; invalidSize outside the limits.
    static Result<Pointer, ImageFailure>
    fromImage(const QImage& image, const QUuid& id,
              std::shared_ptr<DecodedImageCache> cache = DecodedImageCache::shared());
    // Wraps a private copy of an image's pixels, so that a capture's buffers can go at once.
    static Result<Pointer, ImageFailure>
    detaching(const QImage& image,
              std::shared_ptr<DecodedImageCache> cache = DecodedImageCache::shared());
    // Wraps stored PNG bytes, decoding only a thumbnail of at most `previewMaxDimension`.
    static Result<Pointer, ImageFailure>
    fromArchivedPngData(const QByteArray& data, int previewMaxDimension,
                        std::shared_ptr<DecodedImageCache> cache = DecodedImageCache::shared());
    // The most an image file may hold before its pixels are looked at.
    static constexpr qint64 maximumImageFileBytes = 256LL * 1024 * 1024;
    // Loads an image file, applying its orientation; a file that is not regular or is larger
    // than the bound is unreadable.
    static Result<Pointer, ImageFailure> fromFile(const QString& path);
    // Wraps an already rendered image of any size; never fails.
    static Pointer fromSnapshotImage(const QImage& image);

    // Turns a captured image into an asset with detaching() and the shared cache. A cancelled
    // caller gets the cancellation even when the preparation succeeded.
    static Result<Pointer, ImageFailure> prepareCapture(const QImage& image);
    static Result<Pointer, ImageFailure> prepareCapture(const QImage& image,
                                                        const Preparation& prepare);

    // PNG bytes of any decoded image, timed as "Encode".
    static Result<QByteArray, ImageFailure> pngData(const QImage& image);

    ImageAsset(Token, const QUuid& id, PixelSize pixelSize, QImage preview,
               std::shared_ptr<DecodedImageCache> cache, std::optional<QImage> initialImage,
               std::optional<QByteArray> archivedData);
    ImageAsset(const ImageAsset&) = delete;
    ImageAsset& operator=(const ImageAsset&) = delete;
    ~ImageAsset();

    const QUuid& id() const { return m_id; }
    PixelSize pixelSize() const { return m_pixelSize; }
    const QImage& preview() const { return m_preview; }
    const QUuid& decodeCacheID() const { return m_decodeCacheID; }
    const std::shared_ptr<DecodedImageCache>& cache() const { return m_cache; }

    // The full decoded image; unreadable when stored bytes decode to another size.
    Result<QImage, ImageFailure> image() const;

    // Writes the source PNG atomically as `name` in the folder and from then on holds the bytes
    // read back from the file instead of the decoded image. A failure leaves the asset unchanged.
    Result<void, ImageFileError> archiveOriginal(const FolderHandle& folder, const QString& name);
    // Writes the source PNG as a new file, unflushed, without changing the asset: for a folder
    // that is staged and flushed whole before it is published.
    Result<void, ImageFileError> copySourcePNG(const QString& path) const;

    // The lower-case hexadecimal SHA-256 of the source PNG, computed once and then fixed.
    Result<QString, ImageFailure> stableSourceDigest() const;

    // The bytes held for the source: the PNG length once archived, else 4 bytes a pixel.
    std::int64_t retainedSourceCharge() const;

private:
    struct Source {
        std::optional<QImage> initialImage;
        std::optional<QByteArray> archivedData;
    };

    Source source() const;
    Result<QByteArray, ImageFailure> sourcePng() const;

    const QUuid m_id;
    const PixelSize m_pixelSize;
    const QImage m_preview;
    const std::shared_ptr<DecodedImageCache> m_cache;
    // A fresh key for every instance, so that two assets with one id never share a cache entry.
    const QUuid m_decodeCacheID = QUuid::createUuid();
    // Guards the three fields below; never held while encoding, decoding, hashing or on files.
    mutable std::mutex m_lock;
    std::optional<QImage> m_initialImage;
    std::optional<QByteArray> m_archivedData;
    mutable std::optional<QString> m_sourceDigest;
};

} // namespace vistrel
