#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

namespace vistrel {

// The size model behind an export's width, height and scale: the natural output size (`base`)
// and the chosen one (`pixels`). Every side lies in 1 to 32,768 and every area is at most
// 64,000,000 pixels; a change that would break that is refused with invalidSize and leaves the
// whole record as it was.
class ImageExportDimensions {
public:
    static Result<ImageExportDimensions, ImageFailure> make(PixelSize base);

    PixelSize base() const { return m_base; }
    PixelSize pixels() const { return m_pixels; }
    // With it on, a new width or height derives the other side from the base's proportion.
    bool keepsAspect = true;

    Result<void, ImageFailure> setWidth(std::int64_t width);
    Result<void, ImageFailure> setHeight(std::int64_t height);
    Result<void, ImageFailure> setScale(double factor);
    // A new natural size, keeping the current scale (taken from the widths alone).
    Result<void, ImageFailure> rebase(PixelSize base);

    bool operator==(const ImageExportDimensions&) const = default;

private:
    explicit ImageExportDimensions(PixelSize base)
        : m_base(base)
        , m_pixels(base) {}

    // Each candidate side is checked before rounding (halves away from zero), the area after.
    static Result<PixelSize, ImageFailure> size(double width, double height);
    Result<void, ImageFailure> choose(double width, double height);

    PixelSize m_base;
    PixelSize m_pixels;
};

} // namespace vistrel
