#pragma once

#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"
#include "VistrelKit/Output/OutputStyle.h"
#include "VistrelKit/Runtime/Result.h"

#include <QTransform>

#include <optional>
#include <variant>

namespace vistrel {

// A projection refuses sizes and source rectangles as image failures and a frame as a document
// failure.
using ProjectionFailure = std::variant<ImageFailure, DocumentFailure>;

// The exact mapping from the pixels of the whole source image to the pixels of the output:
// crop, quarter turns, flips, frame padding and an optional scaling to a requested size. Both
// spaces are y-down from the top left. Building one is also the check that the output is
// allowed at all.
class OutputProjection {
public:
    static constexpr double maximumCoordinate = 1'000'000;
    static constexpr std::int64_t maximumSide = 32'768;
    static constexpr std::int64_t maximumPixels = 64'000'000;

    // Refuses a source rectangle that is not finite, lies beyond 1,000,000 or has a side
    // outside 0 (exclusive) to 32,768, and an output (natural or requested) with a side outside
    // 1 to 32,768 or more than 64,000,000 pixels; a frame that fails its check fails as a
    // document failure before any size is computed.
    static Result<OutputProjection, ProjectionFailure>
    make(const PixelRect& sourceRect, const std::optional<OutputStyle>& style,
         std::optional<PixelSize> pixelSize = std::nullopt);

    const PixelRect& sourceRect() const { return m_sourceRect; }
    PixelSize pixelSize() const { return m_pixelSize; }
    // Where the projected source rectangle lies in the output.
    const PixelRect& contentRect() const { return m_contentRect; }
    const QTransform& sourceToOutput() const { return m_sourceToOutput; }
    QTransform outputToSource() const;

    // Neither clamps: points outside the source rectangle map outside the content rectangle.
    PixelPoint outputPoint(PixelPoint source) const;
    PixelPoint sourcePoint(PixelPoint output) const;

    // The same mapping for drawing contexts whose origin is at the bottom left in both spaces,
    // for a source image of the given height.
    QTransform quartzTransform(double sourceHeight) const;

private:
    OutputProjection(const PixelRect& sourceRect, PixelSize pixelSize, const PixelRect& contentRect,
                     const QTransform& sourceToOutput);

    PixelRect m_sourceRect;
    PixelSize m_pixelSize;
    PixelRect m_contentRect;
    QTransform m_sourceToOutput;
};

} // namespace vistrel
