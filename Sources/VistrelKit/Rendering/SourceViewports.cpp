#include "VistrelKit/Rendering/SourceViewports.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ParallelFor.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>
#include <cstdint>

namespace vistrel {

namespace {

constexpr std::int64_t maximumSide = 32'768;
constexpr std::int64_t maximumPixels = 64'000'000;

// Premultiplied four-byte pixels whose alpha is the fourth byte, in either channel order.
QImage premultipliedPixels(const QImage& source) {
    if (source.format() == QImage::Format_ARGB32_Premultiplied ||
        source.format() == QImage::Format_RGBA8888_Premultiplied)
        return source;
    return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

Result<SourceViewport, ImageFailure>
SourceViewports::sourceViewport(const ImageAsset& asset, const PixelRect& rect, double scale) {
    checkCancellation();
    if (!std::isfinite(scale) || scale <= 0 || scale > 16)
        return failure(ImageFailure::invalidSize);
    const std::optional<PixelRect> cut = rect.integralClamped(asset.pixelSize());
    if (!cut)
        return failure(ImageFailure::invalidSize);
    const double width = std::ceil(scale * cut->width);
    const double height = std::ceil(scale * cut->height);
    if (width * height > double(maximumPixels))
        return failure(ImageFailure::invalidSize);
    VISTREL_TRY(const QImage image, asset.image());
    checkCancellation();
    const QImage part = image.copy(int(cut->x), int(cut->y), int(cut->width), int(cut->height));
    if (part.isNull())
        return failure(ImageFailure::invalidSize);
    QImage scaled(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (scaled.isNull())
        return failure(ImageFailure::invalidSize);
    scaled.setColorSpace(QColorSpace::SRgb);
    scaled.fill(Qt::transparent);
    {
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1);
        painter.drawImage(QRectF(0, 0, width, height), part);
    }
    checkCancellation();
    return SourceViewport{scaled, *cut, scale};
}

Result<SourceViewport, ImageFailure> SourceViewports::mosaicOverlay(const QImage& source,
                                                                    double blockSize) {
    checkCancellation();
    const std::int64_t width = source.width();
    const std::int64_t height = source.height();
    if (!std::isfinite(blockSize) || blockSize < 2 || blockSize > 256 || width < 1 ||
        width > maximumSide || height < 1 || height > maximumSide || width * height > maximumPixels)
        return failure(ImageFailure::invalidSize);
    const int block = int(std::round(blockSize));
    const int columns = int((width + block - 1) / block);
    const int rows = int((height + block - 1) / block);
    const QImage pixels = premultipliedPixels(source);
    QImage mosaic(columns, rows, pixels.format());
    if (mosaic.isNull())
        return failure(ImageFailure::invalidSize);
    mosaic.setColorSpace(QColorSpace::SRgb);
    parallelFor(rows, [&](int row) {
        const int top = row * block;
        const int bandHeight = int(std::min<std::int64_t>(block, height - top));
        std::uint8_t* out = mosaic.scanLine(row);
        for (int column = 0; column < columns; ++column) {
            const int left = column * block;
            const int right = int(std::min<std::int64_t>(left + block, width));
            std::uint64_t sums[3] = {0, 0, 0};
            for (int y = top; y < top + bandHeight; ++y) {
                const std::uint8_t* line = pixels.constScanLine(y);
                for (int x = left; x < right; ++x)
                    for (int c = 0; c < 3; ++c)
                        sums[c] += line[4 * x + c];
            }
            const std::uint64_t count = std::uint64_t(right - left) * std::uint64_t(bandHeight);
            for (int c = 0; c < 3; ++c)
                out[4 * column + c] = std::uint8_t((sums[c] + count / 2) / count);
            out[4 * column + 3] = 255;
        }
    });
    checkCancellation();
    return SourceViewport{mosaic, PixelRect{0, 0, double(columns) * block, double(rows) * block},
                          1.0 / block};
}

double SourceViewports::editorSourceScale(double zoom, double backingScale) {
    const double product = zoom * backingScale;
    return std::isnan(product) ? 1 : std::min(product, 1.0);
}

} // namespace vistrel
