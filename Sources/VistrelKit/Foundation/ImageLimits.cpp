#include "VistrelKit/Foundation/ImageLimits.h"

#include <QImageReader>

namespace vistrel {

namespace {

constexpr long long maximumPixels = 64'000'000;
// Sixteen-bit PNGs decode to RGBA64: eight bytes a pixel.
constexpr long long widestPixelBytes = 8;
constexpr long long mebibyte = 1 << 20;
constexpr int allocationLimitMebibytes =
    static_cast<int>((maximumPixels * widestPixelBytes + mebibyte - 1) / mebibyte);

} // namespace

void configureImageLimits() {
    QImageReader::setAllocationLimit(allocationLimitMebibytes);
}

} // namespace vistrel
