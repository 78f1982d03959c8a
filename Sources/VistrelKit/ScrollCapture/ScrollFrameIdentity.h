#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/PixelGeometry.h"
#include "VistrelKit/Values/ScrollCaptureFailure.h"

#include <QString>

namespace vistrel {

// What a scrolling capture reads its frames from: one source, one region of its pixels at one
// scale and colour space. Every frame of a capture must come from the same identity.
struct ScrollFrameIdentity {
    QString sourceID;
    PixelRect region;
    double scale = 1;
    QString sourceColorSpace;

    // invalidFrame unless both names hold 1 to 256 bytes of UTF-8, every coordinate and the
    // scale are finite, and the region's sides and the scale are above 0.
    static Result<ScrollFrameIdentity, ScrollCaptureFailure>
    make(QString sourceID, PixelRect region, double scale, QString sourceColorSpace);

    // Equal names, and coordinates and scale equal as numbers.
    bool operator==(const ScrollFrameIdentity&) const = default;
};

} // namespace vistrel
