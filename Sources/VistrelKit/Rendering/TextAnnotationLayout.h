#pragma once

#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPaintDevice;

namespace vistrel {

// The fonts of text annotations and the geometry of their boxes, in source pixels (y down).
// The editor measures with the same layout the renderer draws with, so a box fits its glyphs
// exactly. The system font is Noto Sans CJK KR, named explicitly so that text measures and
// draws alike on every machine. Pure functions, safe on any thread; a box request they cannot
// answer (sizes outside 4 to 2048, non-finite numbers, boxes outside their canvas) gives none.
namespace TextAnnotationLayout {

inline constexpr double smallestFontSize = 4;
inline constexpr double largestFontSize = 2048;
// The least height of any box, times the font size.
inline constexpr double lineHeightFactor = 1.5;
inline constexpr double autoWidthLimit = 32'768;

// The editing field of a text being typed.
struct InputBounds {
    PixelRect rect;
    // The text needs more height than the canvas leaves below the field's top.
    bool overflows = false;

    bool operator==(const InputBounds&) const = default;
};

// What a text is drawn and measured with.
struct TextAttributes {
    QFont font;
    QColor color;
    TextAlignment alignment = TextAlignment::left;
};

// The device fonts resolve against: 72 dots an inch, where a point is a pixel, so sizes keep
// their fractions and no screen's resolution enters the layout. A view that shows text the
// way it will be drawn lays it out on this device. One per thread.
QPaintDevice* measuringDevice();

QString systemFontFamily();
// The system font at a size in pixels and a weight.
QFont systemFont(double fontSize, AnnotationFontWeight weight);
// The appearance's font family at the annotation's weight (a named face gives only its family),
// else the system font. Any size is taken.
QFont font(double fontSize, AnnotationFontWeight weight, const AnnotationAppearance& appearance);
TextAttributes attributes(double fontSize, AnnotationFontWeight weight, const InkColor& color,
                          const AnnotationAppearance& appearance);

// The text laid out in lines of the given width (wrapped at words, else anywhere), starting at
// (0, 0); `usedRect` is the rectangle its lines cover.
struct Layout {
    std::unique_ptr<QTextLayout> lines;
    QRectF usedRect;
};
Layout layOut(const QString& text, const QFont& font, TextAlignment alignment, double width);

// The box a text needs in the system font: the rectangle's origin and width, a height of at
// least 1.5 times the font size, cut at the source's bottom edge.
std::optional<PixelRect> fittedBounds(const QString& text, double fontSize,
                                      AnnotationFontWeight weight, const PixelRect& rect,
                                      PixelSize sourceSize);
// The same for a height the caller has measured.
std::optional<PixelRect> fittedBoundsForLayoutHeight(double layoutHeight, double fontSize,
                                                     const PixelRect& rect, PixelSize sourceSize);
// The box with the appearance's font, alignment and automatic width, bounded only by 32,768.
std::optional<PixelRect> fittedBounds(const QString& text, double fontSize,
                                      AnnotationFontWeight weight,
                                      const AnnotationAppearance& appearance, const PixelRect& rect,
                                      PixelSize sourceSize);
// The box with the appearance, bounded by the canvas rectangle.
std::optional<PixelRect> fittedBounds(const QString& text, double fontSize,
                                      AnnotationFontWeight weight,
                                      const AnnotationAppearance& appearance, const PixelRect& rect,
                                      const PixelRect& canvasRect);
// The first box of a new text clicked at `point`, moved left and up only as far as it must
// to stay inside the canvas, widened to 380 where there is room.
std::optional<PixelRect> entryBounds(PixelPoint point, double fontSize, const PixelRect& canvas,
                                     bool autoWidth);
// The editing field for the height the field editor laid out; with `moveToFit` it moves up to
// fit above the canvas's bottom edge.
std::optional<InputBounds> inputBounds(double layoutHeight, double fontSize, const PixelRect& rect,
                                       const PixelRect& canvas, bool moveToFit);

} // namespace TextAnnotationLayout

} // namespace vistrel
