#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace vistrel {

// One confirmed region, kept so that it can be captured again: the display it lay on, that
// display's frame and image size then, and the region in image pixels. Stored as JSON with the
// keys "version", "displayID", "displayFrame", "imageSize" and "pixels".
struct CaptureRegionMemory {
    static constexpr int currentVersion = 1;

    int version = currentVersion;
    std::uint32_t displayID = 0;
    // The display's frame in points.
    PixelRect displayFrame;
    PixelSize imageSize;
    PixelRect pixels;

    // None when the selection covers no whole pixel of the image.
    static std::optional<CaptureRegionMemory> make(std::uint32_t displayID,
                                                   const Rect& displayFrame, PixelSize imageSize,
                                                   const Rect& selection);
    // None for missing, damaged, newer or invalid data.
    static std::optional<CaptureRegionMemory> restored(const std::optional<QByteArray>& data);

    QByteArray encoded() const;

    // The region on a display that is exactly the remembered one; none on any other.
    std::optional<Rect> restoredFrame(std::uint32_t displayID, const Rect& displayFrame,
                                      PixelSize imageSize) const;

    bool operator==(const CaptureRegionMemory&) const = default;
};

} // namespace vistrel
