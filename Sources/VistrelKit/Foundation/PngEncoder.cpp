#include "VistrelKit/Foundation/PngEncoder.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ParallelFor.h"

#include <QColorSpace>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

namespace {

// Fast deflate: screenshots are mostly flat areas and repeated glyphs, which the fastest level
// already finds; higher levels cost several times the time for a few percent.
constexpr int compressionLevel = 1;
// Raw bytes per band: large enough that a band's lost history costs nothing, small enough to
// give every core work on an ordinary screenshot.
constexpr qsizetype bandBytes = 256 * 1024;

enum class Filter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

struct Layout {
    int width = 0;
    int height = 0;
    int channels = 0;
    qsizetype rowBytes = 0;
    int rowsPerBand = 0;
    int bandCount = 0;
};

// How the source's pixels lie in memory: 32-bit 0xAARRGGBB words or R, G, B, A bytes.
struct SourceFormat {
    bool words = true;
    bool premultiplied = false;
};

std::optional<SourceFormat> sourceFormatOf(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return SourceFormat{true, false};
    case QImage::Format_ARGB32_Premultiplied:
        return SourceFormat{true, true};
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return SourceFormat{false, false};
    case QImage::Format_RGBA8888_Premultiplied:
        return SourceFormat{false, true};
    default:
        return std::nullopt;
    }
}

QRgb pixelAt(const uchar* row, int x, SourceFormat format) {
    if (format.words)
        return reinterpret_cast<const QRgb*>(row)[x];
    const uchar* bytes = row + 4 * x;
    return qRgba(bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool isOpaque(const QImage& image, SourceFormat format, const Layout& layout) {
    if (!image.hasAlphaChannel())
        return true;
    std::vector<char> translucent(std::size_t(layout.bandCount), 0);
    parallelFor(layout.bandCount, [&](int band) {
        const int endRow = std::min(layout.height, (band + 1) * layout.rowsPerBand);
        for (int y = band * layout.rowsPerBand; y < endRow; ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < layout.width; ++x)
                if (qAlpha(pixelAt(row, x, format)) != 255) {
                    translucent[std::size_t(band)] = 1;
                    return;
                }
        }
    });
    return std::none_of(translucent.begin(), translucent.end(), [](char value) { return value; });
}

// One row as PNG samples: R, G, B and, with four channels, straight A. Formats without alpha
// are opaque whatever their padding byte holds.
template <bool words, int channels>
void convertRowAs(const uchar* row, int width, bool alpha, bool premultiplied, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        QRgb pixel = words ? reinterpret_cast<const QRgb*>(row)[x]
                           : qRgba(row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
        if constexpr (channels == 4) {
            if (!alpha)
                pixel |= 0xff000000u;
            else if (premultiplied)
                pixel = qUnpremultiply(pixel);
        }
        *out++ = std::uint8_t(qRed(pixel));
        *out++ = std::uint8_t(qGreen(pixel));
        *out++ = std::uint8_t(qBlue(pixel));
        if constexpr (channels == 4)
            *out++ = std::uint8_t(qAlpha(pixel));
    }
}

void convertRow(const QImage& image, int y, SourceFormat format, const Layout& layout,
                std::uint8_t* out) {
    const uchar* row = image.constScanLine(y);
    const bool alpha = image.hasAlphaChannel();
    if (format.words) {
        if (layout.channels == 4)
            convertRowAs<true, 4>(row, layout.width, alpha, format.premultiplied, out);
        else
            convertRowAs<true, 3>(row, layout.width, alpha, format.premultiplied, out);
    } else {
        if (layout.channels == 4)
            convertRowAs<false, 4>(row, layout.width, alpha, format.premultiplied, out);
        else
            convertRowAs<false, 3>(row, layout.width, alpha, format.premultiplied, out);
    }
}

// The rows' bands depend on the size alone, so every machine cuts an image the same way.
Layout layoutOf(const QImage& image, int channels) {
    Layout layout;
    layout.width = image.width();
    layout.height = image.height();
    layout.channels = channels;
    layout.rowBytes = qsizetype(layout.width) * layout.channels;
    layout.rowsPerBand = int(std::clamp<qsizetype>(bandBytes / layout.rowBytes, 1, layout.height));
    layout.bandCount = (layout.height + layout.rowsPerBand - 1) / layout.rowsPerBand;
    return layout;
}

// The estimate left + up - upLeft, and whichever neighbour lies nearest it (left, then up on a
// tie). Written without branches so that the filter loops vectorise.
inline int paethPredictor(int left, int up, int upLeft) {
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    const int upOrUpLeft = toUp <= toUpLeft ? up : upLeft;
    return (toLeft <= toUp) & (toLeft <= toUpLeft) ? left : upOrUpLeft;
}

template <Filter filter>
inline int predicted(int left, int up, int upLeft) {
    if constexpr (filter == Filter::sub)
        return left;
    else if constexpr (filter == Filter::up)
        return up;
    else if constexpr (filter == Filter::average)
        return (left + up) >> 1;
    else if constexpr (filter == Filter::paeth)
        return paethPredictor(left, up, upLeft);
    else
        return 0;
}

// Filters one row and returns the usual heuristic's score: the sum of the output read as
// signed bytes. `previous` is a row of zeros above the first row. The first pixel, which has
// nothing to its left, is done apart, so the loop over the rest has no branch. Built also for
// the wider vector units, chosen at load time: the same bytes, several times faster.
template <Filter filter, int pixelBytes>
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) std::uint64_t
filterRow(const std::uint8_t* row, const std::uint8_t* previous, qsizetype length,
          std::uint8_t* out) {
    // At most 128 a byte: a row of up to 32,768 four-byte pixels stays far below 2^32.
    std::uint32_t score = 0;
    const qsizetype first = std::min<qsizetype>(pixelBytes, length);
    for (qsizetype i = 0; i < first; ++i) {
        out[i] = std::uint8_t(row[i] - predicted<filter>(0, previous[i], 0));
        score += std::uint32_t(std::abs(int(std::int8_t(out[i]))));
    }
    for (qsizetype i = first; i < length; ++i) {
        out[i] = std::uint8_t(
            row[i] - predicted<filter>(row[i - pixelBytes], previous[i], previous[i - pixelBytes]));
        score += std::uint32_t(std::abs(int(std::int8_t(out[i]))));
    }
    return score;
}

using RowFilter = std::uint64_t (*)(const std::uint8_t*, const std::uint8_t*, qsizetype,
                                    std::uint8_t*);

constexpr std::size_t filterCount = 5;

template <int pixelBytes>
constexpr std::array<RowFilter, filterCount> rowFilters = {
    filterRow<Filter::none, pixelBytes>, filterRow<Filter::sub, pixelBytes>,
    filterRow<Filter::up, pixelBytes>, filterRow<Filter::average, pixelBytes>,
    filterRow<Filter::paeth, pixelBytes>};

// Buffers left uninitialised: every byte that counts is written before it is read.
struct EncodedBand {
    std::unique_ptr<std::uint8_t[]> deflated;
    std::size_t deflatedSize = 0;
    uLong adler = 0;
    uLong rawLength = 0;
    bool failed = false;
};

EncodedBand encodeBand(const QImage& image, SourceFormat format, const Layout& layout, int band) {
    const int firstRow = band * layout.rowsPerBand;
    const int endRow = std::min(layout.height, firstRow + layout.rowsPerBand);
    const qsizetype stride = layout.rowBytes + 1;
    const auto& filters = layout.channels == 4 ? rowFilters<4> : rowFilters<3>;
    const std::size_t filteredSize = std::size_t(stride * (endRow - firstRow));
    const auto filtered = std::make_unique_for_overwrite<std::uint8_t[]>(filteredSize);
    std::array<std::vector<std::uint8_t>, filterCount> candidates;
    for (std::vector<std::uint8_t>& candidate : candidates)
        candidate.resize(std::size_t(layout.rowBytes));
    std::vector<std::uint8_t> row(std::size_t(layout.rowBytes));
    std::vector<std::uint8_t> previous(std::size_t(layout.rowBytes), 0);
    if (firstRow > 0)
        convertRow(image, firstRow - 1, format, layout, previous.data());
    for (int y = firstRow; y < endRow; ++y) {
        convertRow(image, y, format, layout, row.data());
        std::size_t chosen = 0;
        std::uint64_t best = UINT64_MAX;
        for (std::size_t filter = 0; filter < filterCount; ++filter) {
            const std::uint64_t score = filters[filter](row.data(), previous.data(),
                                                        layout.rowBytes, candidates[filter].data());
            if (score < best) {
                best = score;
                chosen = filter;
            }
        }
        std::uint8_t* out = filtered.get() + stride * (y - firstRow);
        out[0] = std::uint8_t(chosen);
        std::memcpy(out + 1, candidates[chosen].data(), std::size_t(layout.rowBytes));
        std::swap(row, previous);
    }

    EncodedBand result;
    result.rawLength = uLong(filteredSize);
    result.adler = adler32(adler32(0, nullptr, 0), filtered.get(), uInt(filteredSize));
    z_stream stream{};
    if (deflateInit2(&stream, compressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        result.failed = true;
        return result;
    }
    const std::size_t capacity = deflateBound(&stream, uLong(filteredSize)) + 16;
    result.deflated = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    stream.next_in = filtered.get();
    stream.avail_in = uInt(filteredSize);
    stream.next_out = result.deflated.get();
    stream.avail_out = uInt(capacity);
    // Every band but the last ends on a byte boundary with an unfinished stream, so the bands'
    // deflate data join into one stream by plain concatenation.
    const bool last = band == layout.bandCount - 1;
    const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    result.failed = last ? status != Z_STREAM_END : (status != Z_OK || stream.avail_in != 0);
    result.deflatedSize = capacity - stream.avail_out;
    deflateEnd(&stream);
    return result;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    std::array<char, 4> length{};
    qToBigEndian(quint32(data.size()), length.data());
    png.append(length.data(), 4);
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(png.constData() + start),
                uInt(png.size() - start));
    std::array<char, 4> crcBytes{};
    qToBigEndian(quint32(crc), crcBytes.data());
    png.append(crcBytes.data(), 4);
}

QByteArray headerChunk(const Layout& layout) {
    QByteArray header(13, '\0');
    qToBigEndian(quint32(layout.width), header.data());
    qToBigEndian(quint32(layout.height), header.data() + 4);
    header[8] = 8;                                  // bits per channel
    header[9] = char(layout.channels == 4 ? 6 : 2); // RGBA or RGB
    return header;                                  // deflate, adaptive filters, no interlace
}

} // namespace

std::optional<QByteArray> PngEncoder::encode(const QImage& image) {
    if (image.isNull())
        return std::nullopt;
    QImage source = image;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
        source = source.convertedToColorSpace(QColorSpace::SRgb);
    if (!sourceFormatOf(source.format()))
        source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    if (source.isNull())
        return std::nullopt;
    const SourceFormat format = *sourceFormatOf(source.format());
    const int channels = isOpaque(source, format, layoutOf(source, 4)) ? 3 : 4;
    const Layout layout = layoutOf(source, channels);
    checkCancellation();

    std::vector<EncodedBand> bands(std::size_t(layout.bandCount));
    parallelFor(layout.bandCount, [&](int band) {
        bands[std::size_t(band)] = encodeBand(source, format, layout, band);
    });
    checkCancellation();

    QByteArray stream;
    std::size_t deflatedSize = 2 + 4;
    for (const EncodedBand& band : bands) {
        if (band.failed)
            return std::nullopt;
        deflatedSize += band.deflatedSize;
    }
    stream.reserve(qsizetype(deflatedSize));
    stream.append(char(0x78)).append(char(0x01)); // zlib header: 32 KiB window, fastest level
    uLong adler = adler32(0, nullptr, 0);
    for (const EncodedBand& band : bands) {
        stream.append(reinterpret_cast<const char*>(band.deflated.get()),
                      qsizetype(band.deflatedSize));
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawLength));
    }
    std::array<char, 4> adlerBytes{};
    qToBigEndian(quint32(adler), adlerBytes.data());
    stream.append(adlerBytes.data(), 4);

    QByteArray png;
    png.reserve(stream.size() + 64);
    png.append("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", headerChunk(layout));
    appendChunk(png, "sRGB", QByteArray(1, '\0')); // perceptual intent
    appendChunk(png, "IDAT", stream);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace vistrel
