#include "VistrelKit/Rendering/TextAnnotationLayout.h"

#include "VistrelKit/Rendering/CanvasDrawing.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vistrel {

using namespace TextAnnotationLayout;

namespace {

constexpr double measuredHeightMargin = 2;
constexpr double entryWidthFactor = 3;
constexpr double leastEntryWidth = 120;
constexpr double widenedEntryWidth = 380;

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool measurableSize(double fontSize) {
    return std::isfinite(fontSize) && fontSize >= smallestFontSize && fontSize <= largestFontSize;
}

double right(const PixelRect& rect) {
    return rect.x + rect.width;
}

double bottom(const PixelRect& rect) {
    return rect.y + rect.height;
}

bool canMeasure(double fontSize, const PixelRect& rect, PixelSize sourceSize) {
    return finite({fontSize, rect.x, rect.y, rect.width, rect.height}) && rect.width > 0 &&
           rect.height > 0 && measurableSize(fontSize) && sourceSize.width >= 1 &&
           sourceSize.height >= 1 && rect.y < double(sourceSize.height);
}

bool insideCanvas(PixelPoint point, const PixelRect& canvas) {
    return point.x >= canvas.x && point.x < right(canvas) && point.y >= canvas.y &&
           point.y < bottom(canvas);
}

Qt::Alignment qtAlignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::center:
        return Qt::AlignHCenter;
    case TextAlignment::right:
        return Qt::AlignRight;
    case TextAlignment::left:
        break;
    }
    return Qt::AlignLeft;
}

// A family installed under this name, or the family of a face named "Family-Style".
std::optional<QString> installedFamily(const QString& name) {
    const QStringList families = QFontDatabase::families();
    if (families.contains(name, Qt::CaseInsensitive))
        return name;
    const QString stem = name.section(QLatin1Char('-'), 0, 0);
    for (const QString& family : families) {
        QString compact = family;
        compact.remove(QLatin1Char(' '));
        if (compact.compare(stem, Qt::CaseInsensitive) == 0 ||
            family.compare(stem, Qt::CaseInsensitive) == 0)
            return family;
    }
    return std::nullopt;
}

QFont fontOf(const QString& family, double fontSize, AnnotationFontWeight weight) {
    QFont font(family);
    font.setPointSizeF(std::clamp(std::isfinite(fontSize) ? fontSize : 12.0, 0.5, 8192.0));
    font.setWeight(qtFontWeight(weight));
    font.setStyle(QFont::StyleNormal);
    // Hinting and sub-pixel colour depend on the machine's settings; outlines do not.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    return font;
}

// The height of a box for a measured text height.
double boxHeight(double measured, double fontSize) {
    return std::max(lineHeightFactor * fontSize, std::ceil(measured) + measuredHeightMargin);
}

} // namespace

QPaintDevice* TextAnnotationLayout::measuringDevice() {
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QString TextAnnotationLayout::systemFontFamily() {
    return QStringLiteral("Noto Sans CJK KR");
}

QFont TextAnnotationLayout::systemFont(double fontSize, AnnotationFontWeight weight) {
    return fontOf(systemFontFamily(), fontSize, weight);
}

QFont TextAnnotationLayout::font(double fontSize, AnnotationFontWeight weight,
                                 const AnnotationAppearance& appearance) {
    if (!appearance.fontName.isEmpty())
        if (const std::optional<QString> family = installedFamily(appearance.fontName))
            return fontOf(*family, fontSize, weight);
    return systemFont(fontSize, weight);
}

TextAnnotationLayout::TextAttributes
TextAnnotationLayout::attributes(double fontSize, AnnotationFontWeight weight,
                                 const InkColor& color, const AnnotationAppearance& appearance) {
    return {font(fontSize, weight, appearance), CanvasDrawing::colorOf(color),
            appearance.textAlignment};
}

TextAnnotationLayout::Layout TextAnnotationLayout::layOut(const QString& text, const QFont& font,
                                                          TextAlignment alignment, double width) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    lines.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    lines.replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
    Layout layout{std::make_unique<QTextLayout>(lines, font, measuringDevice()), {}};
    QTextOption option(qtAlignment(alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.lines->setTextOption(option);
    layout.lines->beginLayout();
    double y = 0;
    double left = width;
    double rightEdge = 0;
    for (QTextLine line = layout.lines->createLine(); line.isValid();
         line = layout.lines->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (line.naturalTextWidth() > 0) {
            left = std::min(left, line.naturalTextRect().left());
            rightEdge = std::max(rightEdge, line.naturalTextRect().right());
        }
    }
    layout.lines->endLayout();
    layout.usedRect = rightEdge > 0 ? QRectF(left, 0, rightEdge - left, y) : QRectF(0, 0, 0, y);
    return layout;
}

std::optional<PixelRect> TextAnnotationLayout::fittedBounds(const QString& text, double fontSize,
                                                            AnnotationFontWeight weight,
                                                            const PixelRect& rect,
                                                            PixelSize sourceSize) {
    if (!canMeasure(fontSize, rect, sourceSize))
        return std::nullopt;
    const Layout layout =
        layOut(text, systemFont(fontSize, weight), TextAlignment::left, rect.width);
    const double measured = layout.usedRect.height();
    if (!std::isfinite(measured) || measured < 0)
        return std::nullopt;
    return fittedBoundsForLayoutHeight(measured, fontSize, rect, sourceSize);
}

std::optional<PixelRect> TextAnnotationLayout::fittedBoundsForLayoutHeight(double layoutHeight,
                                                                           double fontSize,
                                                                           const PixelRect& rect,
                                                                           PixelSize sourceSize) {
    if (!std::isfinite(layoutHeight) || layoutHeight < 0 || !canMeasure(fontSize, rect, sourceSize))
        return std::nullopt;
    const double height =
        std::min(boxHeight(layoutHeight, fontSize), double(sourceSize.height) - rect.y);
    return PixelRect{rect.x, rect.y, rect.width, height};
}

std::optional<PixelRect> TextAnnotationLayout::fittedBounds(const QString& text, double fontSize,
                                                            AnnotationFontWeight weight,
                                                            const AnnotationAppearance& appearance,
                                                            const PixelRect& rect,
                                                            PixelSize sourceSize) {
    if (appearance == AnnotationAppearance())
        return fittedBounds(text, fontSize, weight, rect, sourceSize);
    if (!canMeasure(fontSize, rect, sourceSize) || !appearance.validated())
        return std::nullopt;
    const Layout layout = layOut(text, font(fontSize, weight, appearance), appearance.textAlignment,
                                 appearance.autoWidth ? autoWidthLimit : rect.width);
    const double width = appearance.autoWidth
                             ? std::clamp(std::ceil(layout.usedRect.width()) + measuredHeightMargin,
                                          1.0, autoWidthLimit)
                             : rect.width;
    const double height = std::min(boxHeight(layout.usedRect.height(), fontSize), autoWidthLimit);
    return PixelRect{rect.x, rect.y, width, height};
}

std::optional<PixelRect> TextAnnotationLayout::fittedBounds(const QString& text, double fontSize,
                                                            AnnotationFontWeight weight,
                                                            const AnnotationAppearance& appearance,
                                                            const PixelRect& rect,
                                                            const PixelRect& canvasRect) {
    const PixelRect& c = canvasRect;
    const bool accepted =
        finite({rect.x, rect.y, rect.width, rect.height, c.x, c.y, c.width, c.height, fontSize}) &&
        rect.width > 0 && rect.height > 0 && c.width > 0 && c.height > 0 && c.width <= 32'768 &&
        c.height <= 32'768 && c.width * c.height <= 64'000'000 && std::abs(c.x) <= 1'000'000 &&
        std::abs(c.y) <= 1'000'000 && rect.x >= c.x && rect.y >= c.y && rect.x < right(c) &&
        rect.y < bottom(c) && measurableSize(fontSize) && appearance.validated();
    if (!accepted)
        return std::nullopt;
    const double room = right(c) - rect.x;
    const Layout layout = layOut(text, font(fontSize, weight, appearance), appearance.textAlignment,
                                 std::max(1.0, appearance.autoWidth ? room : rect.width));
    const double width =
        appearance.autoWidth
            ? std::clamp(std::ceil(layout.usedRect.width()) + measuredHeightMargin, 1.0, room)
            : rect.width;
    const double height =
        std::min(boxHeight(layout.usedRect.height(), fontSize), bottom(c) - rect.y);
    return PixelRect{rect.x, rect.y, width, height};
}

std::optional<PixelRect> TextAnnotationLayout::entryBounds(PixelPoint point, double fontSize,
                                                           const PixelRect& canvas,
                                                           bool autoWidth) {
    if (!finite({point.x, point.y, fontSize, canvas.x, canvas.y, canvas.width, canvas.height}) ||
        !measurableSize(fontSize) || canvas.width <= 0 || canvas.height <= 0 ||
        !insideCanvas(point, canvas))
        return std::nullopt;
    const double startWidth =
        std::min(autoWidth ? lineHeightFactor * fontSize
                           : std::max(entryWidthFactor * fontSize, leastEntryWidth),
                 canvas.width);
    const double height = std::min(lineHeightFactor * fontSize, canvas.height);
    const double x = std::min(point.x, right(canvas) - startWidth);
    const double y = std::min(point.y, bottom(canvas) - height);
    const double width = std::min(std::max(startWidth, widenedEntryWidth), right(canvas) - x);
    return PixelRect{x, y, width, height};
}

std::optional<TextAnnotationLayout::InputBounds>
TextAnnotationLayout::inputBounds(double layoutHeight, double fontSize, const PixelRect& rect,
                                  const PixelRect& canvas, bool moveToFit) {
    if (!finite({layoutHeight, fontSize, rect.x, rect.y, rect.width, canvas.x, canvas.y,
                 canvas.width, canvas.height}) ||
        layoutHeight < 0 || !measurableSize(fontSize) || rect.width <= 0 || canvas.width <= 0 ||
        canvas.height <= 0 || !insideCanvas(PixelPoint{rect.x, rect.y}, canvas))
        return std::nullopt;
    const double needed = boxHeight(layoutHeight, fontSize);
    double top = rect.y;
    if (moveToFit) {
        const double fittingTop = bottom(canvas) - std::min(canvas.height, needed);
        if (fittingTop < top)
            top = fittingTop;
    }
    const double room = bottom(canvas) - top;
    return InputBounds{PixelRect{rect.x, top, rect.width, std::min(room, needed)}, room < needed};
}

} // namespace vistrel
