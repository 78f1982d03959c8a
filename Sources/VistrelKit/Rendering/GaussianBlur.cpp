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
constexpr int columnsPerPiece = 256;

// One box pass along a line of `length` samples `step` bytes apart, through a scratch copy.
void boxLine(std::uint8_t* line, int length, qsizetype step, int channels, int radius,
             std::vector<std::uint8_t>& scratch) {
    scratch.resize(std::size_t(length) * std::size_t(channels));
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < channels; ++c)
            scratch[std::size_t(i * channels + c)] = line[i * step + c];
    const int size = 2 * radius + 1;
    const std::uint32_t reciprocal = std::uint32_t(((1u << 24) + size / 2) / size);
    for (int c = 0; c < channels; ++c) {
        auto at = [&](int i) {
            return int(scratch[std::size_t(std::clamp(i, 0, length - 1) * channels + c)]);
        };
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            line[i * step + c] = std::uint8_t((std::uint32_t(sum) * reciprocal + (1u << 23)) >> 24);
            sum += at(i + radius + 1) - at(i - radius);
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
        const int end = std::min(plane.height, (piece + 1) * rowsPerPiece);
        for (int y = piece * rowsPerPiece; y < end; ++y)
            for (const int radius : radii)
                if (radius > 0)
                    boxLine(plane.bits + y * plane.stride, plane.width, plane.channels,
                            plane.channels, radius, scratch);
    });
    const int columnPieces = (plane.width + columnsPerPiece - 1) / columnsPerPiece;
    parallelFor(columnPieces, [&](int piece) {
        std::vector<std::uint8_t> scratch;
        const int end = std::min(plane.width, (piece + 1) * columnsPerPiece);
        for (int x = piece * columnsPerPiece; x < end; ++x)
            for (const int radius : radii)
                if (radius > 0)
                    boxLine(plane.bits + qsizetype(x) * plane.channels, plane.height, plane.stride,
                            plane.channels, radius, scratch);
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
