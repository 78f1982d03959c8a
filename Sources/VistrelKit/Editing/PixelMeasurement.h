#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QString>

#include <array>

namespace vistrel {

// The editor's ruler: a straight measurement between two source pixels, which can be kept on
// the shot as a line and a label grouped together.
class PixelMeasurement {
public:
    static constexpr double largestCoordinate = 1'000'000'000;
    static constexpr qsizetype maximumLabelCharacters = 256;

    // Invalid for a coordinate that is not finite or beyond a thousand million.
    static Result<PixelMeasurement, DocumentFailure> make(PixelPoint start, PixelPoint end);

    PixelPoint start() const { return m_start; }
    PixelPoint end() const { return m_end; }
    double width() const;
    double height() const;
    double distance() const;
    // From -180 to 180; positive points below the horizontal, as y grows downwards.
    double angleDegrees() const;

    // Both points in output pixels.
    Result<PixelMeasurement, DocumentFailure> projected(const OutputProjection& projection) const;

    // The line and its label (a white box six pixels right of and below the middle, kept inside
    // the canvas), in one new group. Invalid for a ruler of no length, points or a label
    // outside the canvas, and an empty or overlong label.
    Result<std::array<Annotation, 2>, DocumentFailure>
    annotations(const QString& label, const PixelRect& canvasRect, const InkColor& color) const;

    bool operator==(const PixelMeasurement&) const = default;

private:
    PixelMeasurement(PixelPoint start, PixelPoint end);

    PixelPoint m_start;
    PixelPoint m_end;
};

} // namespace vistrel
