#include "App/Probes/NativeStress.h"

#include "VistrelKit/ImageOutput/OutputError.h"

#include <QPainter>

#include <algorithm>

namespace vistrel {

ImageAsset::Pointer NativeStress::fixture(int width, int height, int seed) {
    if (width < 1 || height < 1 || !ImageAsset::isWithinLimits(PixelSize{width, height}))
        throw OutputError(ImageFailure::invalidSize);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw OutputError(ImageFailure::invalidSize);
    // Any seed gives a colour far enough from white for the rectangle to show.
    const unsigned mixed = unsigned(seed) * 2654435761u;
    image.fill(QColor(int(mixed >> 24) % 160, int(mixed >> 16) % 160, int(mixed >> 8) % 160));
    QPainter painter(&image);
    painter.fillRect(QRect(width / 4, height / 4, std::max(1, width / 2), std::max(1, height / 2)),
                     Qt::white);
    painter.end();
    auto asset = ImageAsset::fromImage(image, QUuid::createUuid());
    if (!asset)
        throw OutputError(asset.error());
    return *asset;
}

} // namespace vistrel
