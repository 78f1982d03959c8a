#include "VistrelKit/Guides/GuideFixtures.h"

#include "VistrelKit/Guides/GuideRenderer.h"

namespace vistrel {
namespace {

using testing::stepImage;
using testing::stepOf;

GuideSnapshot guideWith(std::vector<std::pair<GuideStep, RenderSnapshot>> steps,
                        const QString& title = QStringLiteral("Guide"),
                        GuideDocument::Theme theme = GuideDocument::Theme::light) {
    GuideResources resources;
    std::vector<GuideStep> list;
    for (auto& [step, image] : steps) {
        resources.insert(step.resourceID, image);
        list.push_back(step);
    }
    return GuideSnapshot::make(GuideDocument::make(QUuid::createUuid(), title, theme, list),
                               resources)
        .value();
}

GuideSnapshot oneStep(const QString& stepTitle, const QString& body = {},
                      RenderSnapshot image = stepImage(),
                      const QString& title = QStringLiteral("Guide"),
                      GuideDocument::Theme theme = GuideDocument::Theme::light) {
    const QUuid resource = QUuid::createUuid();
    return guideWith({{stepOf(resource, stepTitle, body), image}}, title, theme);
}

QImage pageOf(const GuideSnapshot& guide, qsizetype index = 0) {
    auto page = GuideRenderer::page(guide, index);
    EXPECT_TRUE(page.hasValue());
    return page ? *page : QImage();
}

int greyAt(const QImage& page, int x, int y) {
    return qGray(page.pixel(x, y));
}

// The bounds of the pixels in `area` that differ from the page's background.
QRect inkBounds(const QImage& page, const QRect& area) {
    const QRgb background = page.pixel(2, 2);
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (page.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The extreme grey of the step title's ink: darkest on light pages, lightest on dark ones.
int stepTitleInk(const QImage& page, bool dark) {
    int extreme = dark ? 0 : 255;
    for (int y = 130; y < 170; ++y)
        for (int x = 64; x < 400; ++x)
            extreme = dark ? std::max(extreme, greyAt(page, x, y))
                           : std::min(extreme, greyAt(page, x, y));
    return extreme;
}

TEST(GuideRendererTests, ThemesPaintTheirBackgroundAndTitleGreys) {
    const struct {
        GuideDocument::Theme theme;
        int background;
        int title;
    } cases[] = {{GuideDocument::Theme::light, 250, 31}, {GuideDocument::Theme::dark, 19, 240}};
    for (const auto& testCase : cases) {
        const bool dark = testCase.theme == GuideDocument::Theme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage page = pageOf(oneStep("WWWWWWWW", {}, stepImage(), "Guide", testCase.theme));
        ASSERT_EQ(page.size(), QSize(1440, 1080));
        EXPECT_EQ(greyAt(page, 2, 2), testCase.background);
        EXPECT_NEAR(stepTitleInk(page, dark), testCase.title, 2);
    }
}

TEST(GuideRendererTests, WideShotIsScaledIntoTheImageAreaAndCentred) {
    const QImage page = pageOf(oneStep("Wide", {}, stepImage(4000, 300, Qt::black)));
    // No body: the image area runs from 14 units below the step title's frame (one line of 38
    // plus 8) to 64 above the bottom.
    const QRect drawn = inkBounds(page, QRect(0, 200, 1440, 880));
    EXPECT_EQ(drawn.size(), QSize(1312, 98));
    EXPECT_EQ(drawn.left(), 64);
    const int areaTop = 130 + 46 + 14;
    EXPECT_NEAR(drawn.center().y(), (areaTop + 1016) / 2.0, 1);
}

TEST(GuideRendererTests, SmallShotIsEnlargedToMeetTheArea) {
    const QImage page = pageOf(oneStep("Small", {}, stepImage(100, 50, Qt::black)));
    const QRect drawn = inkBounds(page, QRect(0, 200, 1440, 880));
    EXPECT_TRUE(drawn.width() == 1312 || drawn.height() >= 800)
        << drawn.width() << "x" << drawn.height();
    EXPECT_NEAR(double(drawn.width()) / drawn.height(), 2.0, 0.01);
}

TEST(GuideRendererTests, EmptyTitlesShowTheNameAndTheStepNumber) {
    const QImage untitled = pageOf(oneStep({}, {}, stepImage(), {}));
    const QImage named = pageOf(oneStep("1", {}, stepImage(), "Ombrix"));
    EXPECT_EQ(untitled, named);
}

TEST(GuideRendererTests, CounterReadsIndexOfCountAtItsColumn) {
    std::vector<std::pair<GuideStep, RenderSnapshot>> steps;
    for (int index = 0; index < 12; ++index)
        steps.push_back({stepOf(QUuid::createUuid(), "Step"), stepImage(8, 8)});
    const GuideSnapshot guide = guideWith(steps);
    const QImage third = pageOf(guide, 2);
    const QRect counter = inkBounds(third, QRect(1200, 0, 240, 100));
    EXPECT_NEAR(counter.left(), 1260, 3);
    EXPECT_LE(counter.right(), 1388);
    for (const qsizetype index : {qsizetype(12), qsizetype(-1)}) {
        SCOPED_TRACE(index);
        const auto outside = GuideRenderer::page(guide, index);
        ASSERT_FALSE(outside);
        EXPECT_EQ(outside.error(), GuideWorkFailure(GuideFailure::invalid));
    }
}

TEST(GuideRendererTests, TextThatDoesNotFitItsBlockFailsThePage) {
    const struct {
        const char* name;
        QString stepTitle;
        QString body;
        bool fits;
    } cases[] = {
        {"11 body lines", "Step", QStringLiteral("line\n").repeated(10) + "line", true},
        {"12 body lines", "Step", QStringLiteral("line\n").repeated(11) + "line", false},
        {"3 step title lines", QString(3, u'\u2028'), {}, false},
        {"long wrapped step title", QStringLiteral("Word ").repeated(19), {}, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const GuideSnapshot page = oneStep(testCase.stepTitle, testCase.body);
        const auto painted = GuideRenderer::page(page, 0);
        EXPECT_EQ(painted.hasValue(), testCase.fits);
        if (!painted) {
            EXPECT_EQ(painted.error(), GuideWorkFailure(GuideFailure::invalid));
        }
    }
}

TEST(GuideRendererTests, ImageOfAnotherSizeThanItsDocumentFails) {
    const RenderSnapshot image = stepImage(40, 30);
    const RenderSnapshot mismatched(
        image.asset(), ShotDocument::make(QUuid::createUuid(), "Shot", {50, 30}), DocumentAssets());
    const auto page = GuideRenderer::page(oneStep("Step", {}, mismatched), 0);
    ASSERT_FALSE(page);
    EXPECT_EQ(page.error(), GuideWorkFailure(ImageFailure::invalidSize));
}

} // namespace
} // namespace vistrel
