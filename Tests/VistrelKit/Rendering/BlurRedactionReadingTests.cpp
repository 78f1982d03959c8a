// A blur redaction must hide what it covers from a reader, at every text size: lines of text are
// redacted and the text recognition engine reads the image back.

#include "RenderingFixtures.h"

#include "VistrelKit/Rendering/ImageRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>
#include <tesseract/baseapi.h>

#include <cmath>

namespace vistrel {
namespace {

using namespace vistrel::testing;

const QString coveredLine = QStringLiteral("HIDDEN WORDS");
const QString controlLine = QStringLiteral("PLAIN");

struct Page {
    QImage image;
    PixelRect redaction;
};

// A control line over a covered line, in capitals of the given cap height (pixels); the
// redaction is drawn around the covered line as a person would, a little past its letters.
Page pageWithCapHeight(double capHeight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(std::lround(capHeight / 0.73)));
    const QFontMetricsF metrics(font);
    const double cap = metrics.capHeight();
    const double margin = std::ceil(cap);
    const double width = std::ceil(metrics.horizontalAdvance(coveredLine) + 2 * margin);
    const double controlBaseline = margin + cap;
    const double coveredBaseline = controlBaseline + 2.2 * cap;
    QImage image(int(width), int(std::ceil(coveredBaseline + margin)),
                 QImage::Format_RGBA8888_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(margin, controlBaseline), controlLine);
    painter.drawText(QPointF(margin, coveredBaseline), coveredLine);
    painter.end();
    const double pad = 0.3 * cap;
    return {image, PixelRect{margin - pad, coveredBaseline - cap - pad,
                             metrics.horizontalAdvance(coveredLine) + 2 * pad, cap + 2 * pad}};
}

class Reader {
public:
    Reader() { m_ready = m_api.Init(nullptr, "eng") == 0; }
    ~Reader() { m_api.End(); }
    bool ready() const { return m_ready; }

    QString read(const QImage& image) {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        m_api.SetImage(rgba.constBits(), rgba.width(), rgba.height(), 4, int(rgba.bytesPerLine()));
        char* text = m_api.GetUTF8Text();
        const QString read = QString::fromUtf8(text).simplified().toUpper();
        delete[] text;
        return read;
    }

private:
    tesseract::TessBaseAPI m_api;
    bool m_ready = false;
};

TEST(BlurRedactionReadingTests, NoCoveredWordIsReadAtAnySizeOrRadius) {
    Reader reader;
    ASSERT_TRUE(reader.ready()) << "the English recognition data is missing";
    // Cap heights from 10 to 120 pixels of a 1x display, and on a 2x display the same text at
    // twice the size; reading a page costs about its area, so the sizes are few.
    const struct {
        double capHeight;
        double scale;
    } sizes[] = {{10, 1}, {26, 1}, {52, 1}, {120, 1}, {10, 2}, {26, 2}, {60, 2}};
    for (const auto [capHeight, scale] : sizes)
        for (const double radius : {0.0, AnnotationAppearance{}.blurRadius}) {
            SCOPED_TRACE(::testing::Message() << "cap height " << capHeight << " at " << scale
                                              << "x, radius " << radius);
            const Page page = pageWithCapHeight(capHeight * scale);
            Annotation redaction(AnnotationKind::redact);
            redaction.redactionStyle = RedactionStyle::blur;
            redaction.appearance.blurRadius = radius;
            redaction.lineWidth = 4; // what every annotation must carry
            redaction.fontSize = 20;
            redaction.points = {{page.redaction.x, page.redaction.y},
                                {page.redaction.x + page.redaction.width,
                                 page.redaction.y + page.redaction.height}};
            EditState edits;
            edits.annotations = {redaction};
            const auto rendered = ImageRenderer::render(snapshotOf(page.image, edits));
            ASSERT_TRUE(rendered);

            const QString read = reader.read(*rendered);
            EXPECT_TRUE(read.contains(controlLine)) << "the reader reads: " << read.toStdString();
            for (const QString& word : coveredLine.split(QLatin1Char(' ')))
                EXPECT_FALSE(read.contains(word)) << "the reader reads: " << read.toStdString();

            // Outside the whole pixels the redaction covers, nothing changed.
            const QRect covered = QRectF(page.redaction.x, page.redaction.y, page.redaction.width,
                                         page.redaction.height)
                                      .toAlignedRect();
            const QImage before = page.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage after = rendered->convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(after.size(), before.size());
            int changedOutside = 0;
            for (int y = 0; y < before.height(); ++y) {
                const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
                const auto* is = reinterpret_cast<const QRgb*>(after.constScanLine(y));
                for (int x = 0; x < before.width(); ++x)
                    if (was[x] != is[x] && !covered.contains(x, y))
                        ++changedOutside;
            }
            EXPECT_EQ(changedOutside, 0);
        }
}

} // namespace
} // namespace vistrel
