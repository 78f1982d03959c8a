#include "VistrelKit/Rendering/TextAnnotationLayout.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace TextAnnotationLayout;

const PixelRect canvas{0, 0, 1000, 800};

TEST(TextAnnotationLayoutTests, EntryBoxesStayInsideTheCanvas) {
    const struct {
        PixelPoint click;
        bool autoWidth;
        std::optional<PixelRect> expected;
    } cases[] = {
        {{100, 100}, false, PixelRect{100, 100, 380, 42}},
        {{100, 100}, true, PixelRect{100, 100, 380, 42}},
        {{900, 780}, false, PixelRect{880, 758, 120, 42}},
        {{900, 780}, true, PixelRect{900, 758, 100, 42}},
        {{0, 0}, false, PixelRect{0, 0, 380, 42}},
        {{1000, 100}, false, std::nullopt},
        {{100, 800}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.click.x) + "," + std::to_string(c.click.y));
        EXPECT_EQ(entryBounds(c.click, 28, canvas, c.autoWidth), c.expected);
    }
}

TEST(TextAnnotationLayoutTests, FontSizesOutsideTheRangeMeasureNothing) {
    for (const double size : {3.9, 2048.5})
        EXPECT_FALSE(entryBounds({10, 10}, size, canvas, false));
    for (const double size : {4.0, 2048.0})
        EXPECT_TRUE(entryBounds({10, 10}, size, canvas, false));
}

TEST(TextAnnotationLayoutTests, SystemFontFittingIsCutAtTheSourceBottom) {
    const PixelSize source{400, 100};
    EXPECT_EQ(fittedBounds(QStringLiteral("many\nlines\nof\ntext"), 28,
                           AnnotationFontWeight::regular, PixelRect{10, 90, 200, 20}, source),
              (PixelRect{10, 90, 200, 10}));
    EXPECT_FALSE(fittedBounds(QStringLiteral("x"), 28, AnnotationFontWeight::regular,
                              PixelRect{10, 100, 200, 20}, source));
    const auto oneLine = fittedBounds(QStringLiteral("Hello"), 20, AnnotationFontWeight::regular,
                                      PixelRect{10, 10, 300, 5}, PixelSize{400, 400});
    ASSERT_TRUE(oneLine);
    const double lineHeight =
        layOut(QStringLiteral("Hello"), systemFont(20, AnnotationFontWeight::regular),
               TextAlignment::left, 300)
            .usedRect.height();
    EXPECT_EQ(oneLine->height, std::max(30.0, std::ceil(lineHeight) + 2));
    const auto wrapped =
        fittedBounds(QStringLiteral("Hello there, general reader"), 20,
                     AnnotationFontWeight::regular, PixelRect{10, 10, 60, 5}, PixelSize{400, 400});
    ASSERT_TRUE(wrapped);
    EXPECT_GT(wrapped->height, 60);
}

TEST(TextAnnotationLayoutTests, AutoWidthFitsTheTextWithinTheCanvas) {
    AnnotationAppearance appearance;
    appearance.autoWidth = true;
    const auto single = fittedBounds(QStringLiteral("W"), 40, AnnotationFontWeight::bold,
                                     appearance, PixelRect{100, 100, 500, 10}, canvas);
    ASSERT_TRUE(single);
    EXPECT_LT(single->width, 60);
    EXPECT_GT(single->width, 20);
    const auto longText =
        fittedBounds(QString(200, QLatin1Char('M')), 40, AnnotationFontWeight::bold, appearance,
                     PixelRect{900, 100, 50, 10}, canvas);
    ASSERT_TRUE(longText);
    EXPECT_LE(longText->x + longText->width, 1000);
}

TEST(TextAnnotationLayoutTests, InputBoundsMoveUpToFit) {
    const PixelRect field{10, 180, 200, 30};
    const PixelRect small{0, 0, 400, 200};
    EXPECT_EQ(inputBounds(42, 20, field, small, true), (InputBounds{{10, 156, 200, 44}, false}));
    EXPECT_EQ(inputBounds(42, 20, field, small, false), (InputBounds{{10, 180, 200, 20}, true}));
    EXPECT_EQ(inputBounds(500, 20, field, small, true), (InputBounds{{10, 0, 200, 200}, true}));
}

TEST(TextAnnotationLayoutTests, UnknownFontNamesFallBackAndFacesGiveTheirFamily) {
    AnnotationAppearance appearance;
    appearance.fontName = QStringLiteral("No Such Font");
    EXPECT_EQ(font(20, AnnotationFontWeight::bold, appearance).family(), systemFontFamily());
    appearance.fontName = QStringLiteral("NotoSerifCJKkr-Light");
    const QFont serif = font(20, AnnotationFontWeight::bold, appearance);
    EXPECT_EQ(QFontInfo(serif).family(), QStringLiteral("Noto Serif CJK KR"));
    EXPECT_EQ(serif.weight(), QFont::Bold);
}

} // namespace
} // namespace vistrel
