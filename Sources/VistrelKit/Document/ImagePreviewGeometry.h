#pragma once

#include "VistrelKit/Values/PixelGeometry.h"
#include "VistrelKit/Foundation/Rect.h"

#include <optional>

namespace vistrel {

// Where an image is shown inside a view whose origin is its top left with y downward, so view
// y and pixel y grow the same way. The image is scaled to fit, up or down, and centred.
struct ImagePreviewGeometry {
    PixelSize pixels;
    Rect imageRect; // in view points; zero when nothing can be shown

    ImagePreviewGeometry(PixelSize pixels, const Rect& viewport);

    // The whole pixels under a drag between two view points, or none for a click, a drag of
    // one view point or less, or a drag beside the image.
    std::optional<PixelRect> selection(Point from, Point to) const;

    // The view rectangle that shows the given pixels.
    Rect displayed(const PixelRect& rect) const;

private:
    bool hasPixels() const { return pixels.width >= 1 && pixels.height >= 1; }
};

} // namespace vistrel
