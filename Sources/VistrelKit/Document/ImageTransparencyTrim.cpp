#include "VistrelKit/Document/ImageTransparencyTrim.h"

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QPainter>

#include <algorithm>

namespace vistrel::ImageTransparencyTrim {

namespace {

// Only one band of rows is converted at a time, so memory stays at most 8 MiB for the widest
// image instead of a copy of the whole.
constexpr int bandRows = 64;

struct Extent {
    int left;
    int top;
    int right;  // exclusive
    int bottom; // exclusive

    bool isEmpty() const { return left >= right || top >= bottom; }
};

// Widens `extent` by the content pixels of one row of RGBA bytes.
void include(Extent& extent, const uchar* row, int width, int y) {
    int first = 0;
    while (first < width && row[4 * first + 3] == 0)
        ++first;
    if (first == width)
        return;
    int last = width - 1;
    while (row[4 * last + 3] == 0)
        --last;
    extent.left = std::min(extent.left, first);
    extent.right = std::max(extent.right, last + 1);
    extent.top = std::min(extent.top, y);
    extent.bottom = std::max(extent.bottom, y + 1);
}

} // namespace

vistrel::Result<Result, ImageFailure> trim(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    if (!ImageAsset::isWithinLimits({width, height}))
        return failure(ImageFailure::invalidSize);

    // Every format becomes 8-bit RGBA, whose fourth byte is the alpha.
    QImage band(width, std::min(bandRows, height), QImage::Format_RGBA8888_Premultiplied);
    if (band.isNull())
        return failure(ImageFailure::encoding);
    Extent extent{width, height, 0, 0};
    for (int y0 = 0; y0 < height; y0 += bandRows) {
        checkCancellation();
        const int rows = std::min(bandRows, height - y0);
        {
            QPainter painter(&band);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // Explicit target and source rectangles keep a device pixel ratio from scaling.
            painter.drawImage(QRectF(0, 0, width, rows), image, QRectF(0, y0, width, rows));
        }
        for (int r = 0; r < rows; ++r)
            include(extent, band.constScanLine(r), width, y0 + r);
    }

    if (extent.isEmpty())
        extent = {0, 0, width, height};
    const QRect kept(extent.left, extent.top, extent.right - extent.left,
                     extent.bottom - extent.top);
    const QImage cropped = kept == image.rect() ? image : image.copy(kept);
    if (cropped.isNull())
        return failure(ImageFailure::encoding);
    return Result{cropped, PixelRect{double(kept.x()), double(kept.y()), double(kept.width()),
                                     double(kept.height())}};
}

} // namespace vistrel::ImageTransparencyTrim
