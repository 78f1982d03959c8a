#include "VistrelKit/ImageOutput/ImageExportDimensions.h"

#include "VistrelKit/Output/OutputProjection.h"

#include <cmath>

namespace vistrel {

Result<ImageExportDimensions, ImageFailure> ImageExportDimensions::make(PixelSize base) {
    VISTREL_TRY(const PixelSize checked, size(double(base.width), double(base.height)));
    return ImageExportDimensions(checked);
}

Result<PixelSize, ImageFailure> ImageExportDimensions::size(double width, double height) {
    const auto sideFits = [](double side) {
        return std::isfinite(side) && side >= 1 && side <= double(OutputProjection::maximumSide);
    };
    if (!sideFits(width) || !sideFits(height))
        return failure(ImageFailure::invalidSize);
    const PixelSize rounded{std::int64_t(std::round(width)), std::int64_t(std::round(height))};
    if (rounded.width * rounded.height > OutputProjection::maximumPixels)
        return failure(ImageFailure::invalidSize);
    return rounded;
}

Result<void, ImageFailure> ImageExportDimensions::choose(double width, double height) {
    VISTREL_TRY(m_pixels, size(width, height));
    return {};
}

Result<void, ImageFailure> ImageExportDimensions::setWidth(std::int64_t width) {
    const double w = double(width);
    return choose(w, keepsAspect ? w * double(m_base.height) / double(m_base.width)
                                 : double(m_pixels.height));
}

Result<void, ImageFailure> ImageExportDimensions::setHeight(std::int64_t height) {
    const double h = double(height);
    return choose(
        keepsAspect ? h * double(m_base.width) / double(m_base.height) : double(m_pixels.width), h);
}

Result<void, ImageFailure> ImageExportDimensions::setScale(double factor) {
    return choose(factor * double(m_base.width), factor * double(m_base.height));
}

Result<void, ImageFailure> ImageExportDimensions::rebase(PixelSize base) {
    const double ratio = double(m_pixels.width) / double(m_base.width);
    VISTREL_TRY(const PixelSize pixels,
                size(ratio * double(base.width), ratio * double(base.height)));
    m_base = base;
    m_pixels = pixels;
    return {};
}

} // namespace vistrel
