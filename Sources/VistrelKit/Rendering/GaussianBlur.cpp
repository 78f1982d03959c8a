#include "VistrelKit/Rendering/GaussianBlur.h"

#include "VistrelKit/Runtime/ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vistrel {

namespace {

// The half widths of three boxes whose combined blur matches the Gaussian's variance.
std::array<int, 3> boxRadii(double sigma) {
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double lowerCount =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) /
        (-4.0 * lower - 4);
    const int m = int(std::lround(lowerCount));
    std::array<int, 3> radii{};
    for (int pass = 0; pass < passes; ++pass)
        radii[std::size_t(pass)] = ((pass < m ? lower : upper) - 1) / 2;
    return radii;
}

struct Plane {
    std::uint8_t* bits;
    int width;
    int height;
    qsizetype stride;
    int channels;
};

constexpr int rowsPerPiece = 32;
// Columns of a vertical strip: its rows are short contiguous runs, read one after another.
constexpr int columnsPerStrip = 64;

std::uint32_t reciprocalOf(int radius) {
    const int size = 2 * radius + 1;
    return std::uint32_t(((1u << 24) + size / 2) / size);
}

std::uint8_t average(std::uint32_t sum, std::uint32_t reciprocal) {
    return std::uint8_t((std::uint64_t(sum) * reciprocal + (1u << 23)) >> 24);
}

// One box pass along a row of `length` pixels of `channels` bytes, through a scratch copy.
void boxRow(std::uint8_t* row, int length, int channels, int radius,
            std::vector<std::uint8_t>& scratch, std::vector<std::uint32_t>& sums) {
    const std::size_t width = std::size_t(length) * std::size_t(channels);
    scratch.assign(row, row + width);
    sums.assign(std::size_t(channels), 0);
    const auto sample = [&](int i, int c) {
        return std::uint32_t(scratch[std::size_t(std::clamp(i, 0, length - 1) * channels + c)]);
    };
    for (int c = 0; c < channels; ++c)
        for (int i = -radius; i <= radius; ++i)
            sums[std::size_t(c)] += sample(i, c);
    const std::uint32_t reciprocal = reciprocalOf(radius);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < channels; ++c) {
            std::uint32_t& sum = sums[std::size_t(c)];
            row[i * channels + c] = average(sum, reciprocal);
            sum += sample(i + radius + 1, c);
            sum -= sample(i - radius, c);
        }
}

// One box pass down a strip of columns: whole strip rows are added and taken away, so memory is
// read row after row.
void boxStrip(const Plane& plane, int firstColumn, int columns, int radius,
              std::vector<std::uint8_t>& scratch, std::vector<std::uint32_t>& sums) {
    const std::size_t width = std::size_t(columns) * std::size_t(plane.channels);
    const int height = plane.height;
    scratch.resize(width * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = plane.bits + y * plane.stride + firstColumn * plane.channels;
        std::copy(source, source + width, scratch.begin() + std::ptrdiff_t(width) * y);
    }
    const auto rowAt = [&](int y) {
        return scratch.data() + width * std::size_t(std::clamp(y, 0, height - 1));
    };
    sums.assign(width, 0);
    for (int y = -radius; y <= radius; ++y) {
        const std::uint8_t* row = rowAt(y);
        for (std::size_t i = 0; i < width; ++i)
            sums[i] += row[i];
    }
    const std::uint32_t reciprocal = reciprocalOf(radius);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = plane.bits + y * plane.stride + firstColumn * plane.channels;
        const std::uint8_t* entering = rowAt(y + radius + 1);
        const std::uint8_t* leaving = rowAt(y - radius);
        for (std::size_t i = 0; i < width; ++i) {
            out[i] = average(sums[i], reciprocal);
            sums[i] += entering[i];
            sums[i] -= leaving[i];
        }
    }
}

void blurPlane(const Plane& plane, double sigma) {
    if (!(sigma > 0) || plane.width <= 0 || plane.height <= 0)
        return;
    const std::array<int, 3> radii = boxRadii(sigma);
    const int rowPieces = (plane.height + rowsPerPiece - 1) / rowsPerPiece;
    parallelFor(rowPieces, [&](int piece) {
        std::vector<std::uint8_t> scratch;
        std::vector<std::uint32_t> sums;
        const int end = std::min(plane.height, (piece + 1) * rowsPerPiece);
        for (int y = piece * rowsPerPiece; y < end; ++y)
            for (const int radius : radii)
                if (radius > 0)
                    boxRow(plane.bits + y * plane.stride, plane.width, plane.channels, radius,
                           scratch, sums);
    });
    const int strips = (plane.width + columnsPerStrip - 1) / columnsPerStrip;
    parallelFor(strips, [&](int strip) {
        std::vector<std::uint8_t> scratch;
        std::vector<std::uint32_t> sums;
        const int first = strip * columnsPerStrip;
        const int columns = std::min(columnsPerStrip, plane.width - first);
        for (const int radius : radii)
            if (radius > 0)
                boxStrip(plane, first, columns, radius, scratch, sums);
    });
}

} // namespace

QImage GaussianBlur::blurred(const QImage& image, double sigma) {
    QImage result = image.depth() == 32 && image.format() != QImage::Format_RGB32 &&
                            image.format() != QImage::Format_ARGB32
                        ? image.copy()
                        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blurPlane({result.bits(), result.width(), result.height(), result.bytesPerLine(), 4}, sigma);
    return result;
}

void GaussianBlur::blurChannel(QImage& alpha8, double sigma) {
    blurPlane({alpha8.bits(), alpha8.width(), alpha8.height(), alpha8.bytesPerLine(), 1}, sigma);
}

} // namespace vistrel
