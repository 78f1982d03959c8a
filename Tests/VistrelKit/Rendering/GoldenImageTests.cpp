#include "VistrelKit/Rendering/ImageRenderer.h"

#include "RenderingFixtures.h"

#include "VistrelKit/Foundation/PngEncoder.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

// Every annotation kind, each redaction style and a framed, turned output, rendered and compared
// with the expected images under Golden/. After a deliberate change of the drawing, rewrite them
// with VISTREL_UPDATE_GOLDENS=1 and look at every one before committing.

namespace vistrel {
namespace {

using namespace vistrel::testing;

// A desktop-like source: a gradient, fine stripes (text stand-ins) and a checkerboard, so that
// redactions, magnifiers and blurs visibly change it.
QImage goldenSource() {
    QImage image(320, 200, QImage::Format_RGBA8888_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 200);
    gradient.setColorAt(0, QColor(40, 110, 200));
    gradient.setColorAt(1, QColor(240, 200, 120));
    painter.fillRect(image.rect(), gradient);
    for (int y = 20; y < 90; y += 6)
        painter.fillRect(20, y, 140 - (y % 5) * 9, 3, QColor(20, 20, 30));
    for (int y = 110; y < 190; y += 10)
        for (int x = 180; x < 300; x += 10)
            if ((x + y) / 10 % 2 == 0)
                painter.fillRect(x, y, 10, 10, Qt::white);
    return image;
}

Annotation annotation(AnnotationKind kind, std::vector<PixelPoint> points,
                      InkColor color = InkColor::redInk, double lineWidth = 4) {
    Annotation made(kind);
    made.points = std::move(points);
    made.color = color;
    made.lineWidth = lineWidth;
    made.fontSize = 20;
    return made;
}

Annotation redaction(RedactionStyle style, PixelRect rect) {
    Annotation made = annotation(AnnotationKind::redact,
                                 {{rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}});
    made.redactionStyle = style;
    return made;
}

Annotation text(const QString& content, PixelRect rect) {
    Annotation made = annotation(AnnotationKind::text,
                                 {{rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}},
                                 InkColor{1, 1, 1});
    made.text = content;
    return made;
}

EditState shapes() {
    EditState edits;
    Annotation open = annotation(AnnotationKind::arrow, {{20, 30}, {120, 60}});
    Annotation triangle =
        annotation(AnnotationKind::arrow, {{20, 80}, {120, 110}}, InkColor::blueInk);
    triangle.appearance.arrowHead = ArrowHead::triangle;
    Annotation sharp = annotation(AnnotationKind::arrow, {{20, 130}, {120, 160}}, InkColor::yellow);
    sharp.appearance.arrowHead = ArrowHead::sharp;
    sharp.appearance.shadow.enabled = true;
    Annotation dashed =
        annotation(AnnotationKind::line, {{140, 20}, {300, 20}}, InkColor::black, 3);
    dashed.appearance.dash = StrokeDash::dashed;
    Annotation dotted =
        annotation(AnnotationKind::line, {{140, 36}, {300, 36}}, InkColor::black, 4);
    dotted.appearance.dash = StrokeDash::dotted;
    Annotation rectangle = annotation(AnnotationKind::rectangle, {{150, 50}, {230, 110}});
    rectangle.fillStyle = ShapeFillStyle::solidOutline;
    rectangle.appearance.fillOpacity = 0.5;
    rectangle.appearance.cornerRadius = 10;
    rectangle.appearance.secondaryColor = InkColor::yellow;
    Annotation ellipse =
        annotation(AnnotationKind::ellipse, {{240, 50}, {310, 110}}, InkColor::blueInk);
    ellipse.fillStyle = ShapeFillStyle::solid;
    ellipse.opacity = 0.7;
    Annotation pen = annotation(AnnotationKind::pen,
                                {{150, 130}, {170, 180}, {200, 125}, {230, 185}, {260, 130}},
                                InkColor::redInk, 5);
    pen.appearance.penSmoothing = 0.8;
    Annotation highlight =
        annotation(AnnotationKind::highlight, {{250, 140}, {315, 170}}, InkColor::yellow);
    highlight.opacity = Annotation::defaultOpacity(AnnotationKind::highlight);
    Annotation curved =
        annotation(AnnotationKind::curvedArrow, {{140, 190}, {180, 150}, {260, 200}, {300, 180}},
                   InkColor::black);
    curved.appearance.arrowHead = ArrowHead::triangle;
    edits.annotations = {open,      triangle, sharp, dashed,    dotted,
                         rectangle, ellipse,  pen,   highlight, curved};
    return edits;
}

EditState texts() {
    EditState edits;
    Annotation boxed = text(QStringLiteral("Boxed text 상자"), {20, 20, 150, 30});
    boxed.appearance.textBackground.style = TextBackgroundStyle::solidOutline;
    boxed.appearance.textBackground.color = InkColor::blueInk;
    boxed.appearance.textBackground.secondaryColor = InkColor{1, 1, 1};
    Annotation outlined = text(QStringLiteral("Outlined"), {20, 70, 150, 30});
    outlined.fontWeight = AnnotationFontWeight::bold;
    outlined.fontSize = 26;
    outlined.appearance.textBackground.style = TextBackgroundStyle::glyphOutline;
    outlined.appearance.textBackground.glyphStrokeWidth = 8;
    Annotation shadowed = text(QStringLiteral("Right, shadowed, wrapped"), {20, 120, 130, 60});
    shadowed.appearance.textAlignment = TextAlignment::right;
    shadowed.appearance.shadow.enabled = true;
    Annotation callout =
        annotation(AnnotationKind::callout, {{300, 40}, {190, 80}, {290, 120}}, InkColor::black, 2);
    callout.text = QStringLiteral("Callout");
    callout.appearance.textBackground.style = TextBackgroundStyle::solid;
    callout.appearance.textBackground.color = InkColor::yellow;
    Annotation circle = annotation(AnnotationKind::number, {{200, 150}, {240, 190}});
    circle.appearance.numberValue = 12;
    Annotation square =
        annotation(AnnotationKind::number, {{260, 150}, {300, 190}}, InkColor::blueInk);
    square.appearance.badgeShape = BadgeShape::square;
    square.appearance.numberFormat = NumberFormat::roman;
    square.appearance.numberValue = 4;
    edits.annotations = {boxed, outlined, shadowed, callout, circle, square};
    return edits;
}

EditState redactions() {
    EditState edits;
    Annotation translucent = redaction(RedactionStyle::solid, {20, 20, 80, 40});
    translucent.opacity = 0.3;
    Annotation mosaic = redaction(RedactionStyle::mosaic, {20, 70, 120, 50});
    Annotation blur = redaction(RedactionStyle::blur, {180, 110, 120, 80});
    Annotation weakBlur = redaction(RedactionStyle::blur, {120, 20, 60, 60});
    weakBlur.appearance.blurRadius = 0;
    edits.annotations = {translucent, mosaic, blur, weakBlur};
    return edits;
}

EditState lenses() {
    EditState edits;
    Annotation magnifier =
        annotation(AnnotationKind::magnifier, {{200, 100}, {280, 180}}, InkColor{1, 1, 1}, 3);
    magnifier.magnifierSource = PixelPoint{40, 40};
    Annotation first = annotation(AnnotationKind::spotlight, {{20, 20}, {120, 80}});
    Annotation second = annotation(AnnotationKind::spotlight, {{150, 20}, {190, 60}});
    second.appearance.spotlightOpacity = 0.4;
    Annotation before = annotation(AnnotationKind::arrow, {{60, 150}, {160, 110}});
    Annotation picture = annotation(AnnotationKind::image, {{20, 110}, {100, 190}});
    QImage tile(16, 16, QImage::Format_ARGB32);
    tile.fill(QColor(0, 160, 90));
    for (int i = 0; i < 16; ++i)
        tile.setPixel(i, i, qRgb(255, 255, 255));
    picture.image = AnnotationImage::make(*PngEncoder::encode(tile), QUuid::createUuid()).value();
    edits.annotations = {before, first, second, magnifier, picture};
    return edits;
}

EditState framed() {
    EditState edits = shapes();
    edits.annotations.erase(edits.annotations.begin() + 3, edits.annotations.end());
    OutputFrame frame;
    frame.padding = 24;
    frame.cornerRadius = 16;
    frame.background = OutputFrame::Background::gradient;
    edits.output = OutputStyle{{OutputTransform::Rotation::clockwise90, true, false}, frame};
    edits.canvas =
        CanvasStyle{InkColor{1, 1, 1}, 1, CanvasBorder{true, 6, InkColor::blueInk, 1, 12}};
    edits.crop = PixelRect{10, 10, 250, 170};
    return edits;
}

struct Comparison {
    int differing = 0;
    int total = 0;
};

// Pixels whose premultiplied channels differ by more than a few levels: glyph edges may move
// by a fraction of a pixel between font rasterisers.
Comparison compare(const QImage& actual, const QImage& expected) {
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Comparison comparison{0, a.width() * a.height()};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int difference =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            comparison.differing += difference > 12;
        }
    return comparison;
}

TEST(GoldenImageTests, RendersMatchTheExpectedImages) {
    const struct {
        const char* name;
        std::function<EditState()> edits;
    } fixtures[] = {
        {"shapes", shapes}, {"texts", texts},   {"redactions", redactions},
        {"lenses", lenses}, {"framed", framed},
    };
    const QString folder = QStringLiteral(VISTREL_TESTS_DIR "/VistrelKit/Rendering/Golden");
    const bool update = qEnvironmentVariableIsSet("VISTREL_UPDATE_GOLDENS");
    const QImage source = goldenSource();
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const auto rendered = ImageRenderer::render(snapshotOf(source, fixture.edits()));
        ASSERT_TRUE(rendered);
        const QString path = folder + QLatin1Char('/') + fixture.name + QStringLiteral(".png");
        if (update) {
            QDir().mkpath(folder);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*PngEncoder::encode(*rendered));
            continue;
        }
        const QImage expected(path);
        ASSERT_FALSE(expected.isNull()) << path.toStdString();
        ASSERT_EQ(rendered->size(), expected.size());
        const Comparison comparison = compare(*rendered, expected);
        EXPECT_LE(comparison.differing, comparison.total / 200);
    }
}

} // namespace
} // namespace vistrel
