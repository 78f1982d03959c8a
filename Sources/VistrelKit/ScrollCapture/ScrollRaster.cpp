#include "VistrelKit/ScrollCapture/ScrollRaster.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <QColorSpace>
#include <QPainter>

#include <cstring>

namespace vistrel {

namespace {

bool isSRgb(const QImage& image) {
    const QColorSpace space = image.colorSpace();
    return !space.isValid() || space == QColorSpace(QColorSpace::SRgb);
}

// 0xAARRGGBB words (B, G, R, A in memory) to R, G, B, A bytes; alpha forced where the format
// has none. Already premultiplied, so no arithmetic beyond the swap.
void swapRedAndBlue(const QImage& image, std::uint8_t* out, bool opaque) {
    const std::int64_t width = image.width();
    const std::uint32_t alpha = opaque ? 0xff000000u : 0u;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        auto* row = reinterpret_cast<std::uint32_t*>(out + y * width * 4);
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            row[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16) | alpha;
        }
    }
}

void copyRows(const QImage& image, std::uint8_t* out) {
    const std::size_t rowBytes = std::size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out + y * rowBytes, image.constScanLine(y), rowBytes);
}

// Any other format: drawn over transparent black without scaling, so transparent pixels stay
// (0, 0, 0, 0).
bool drawInto(const QImage& image, QByteArray& buffer) {
    buffer.fill('\0');
    QImage target(reinterpret_cast<uchar*>(buffer.data()), image.width(), image.height(),
                  qsizetype(image.width()) * 4, QImage::Format_RGBA8888_Premultiplied);
    if (target.isNull())
        return false;
    QPainter painter(&target);
    if (!painter.isActive())
        return false;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(0, 0), image);
    return true;
}

} // namespace

std::optional<ScrollRasterFailure> ScrollRaster::sizeFailure(std::int64_t width,
                                                             std::int64_t height) {
    if (width < 1 || width > maximumSide || height < 1 || height > maximumSide ||
        width * height > maximumPixels)
        return ScrollRasterFailure::invalidSize;
    return std::nullopt;
}

Result<ScrollRaster, ScrollRasterFailure> ScrollRaster::make(std::int64_t width,
                                                             std::int64_t height, QByteArray rgba) {
    checkCancellation();
    if (const auto failed = sizeFailure(width, height))
        return failure(*failed);
    if (rgba.size() != width * height * 4)
        return failure(ScrollRasterFailure::invalidBytes);
    return ScrollRaster(width, height, std::move(rgba));
}

Result<ScrollRaster, ScrollRasterFailure> ScrollRaster::fromImage(const QImage& image) {
    checkCancellation();
    if (const auto failed = sizeFailure(image.width(), image.height()))
        return failure(*failed);
    const QImage source =
        isSRgb(image) ? image : image.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    if (source.isNull())
        return failure(ScrollRasterFailure::conversion);
    QByteArray buffer(qsizetype(image.width()) * image.height() * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint8_t*>(buffer.data());
    switch (source.format()) {
    case QImage::Format_RGB32:
        swapRedAndBlue(source, out, true);
        break;
    case QImage::Format_ARGB32_Premultiplied:
        swapRedAndBlue(source, out, false);
        break;
    case QImage::Format_RGBA8888_Premultiplied:
        copyRows(source, out);
        break;
    default:
        if (!drawInto(source, buffer))
            return failure(ScrollRasterFailure::conversion);
    }
    return make(image.width(), image.height(), std::move(buffer));
}

} // namespace vistrel
