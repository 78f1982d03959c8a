#include "CanvasFixture.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {
namespace {

// A white shot with a dark panel at (100, 80, 200, 140), in crop mode with a rough crop around
// the panel that each side misses by ten pixels.
class CropSnapTest : public testing::CanvasTest {
protected:
    static constexpr PixelRect rough{90, 70, 220, 160};

    void SetUp() override {
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int y = 80; y < 220; ++y)
            for (int x = 100; x < 300; ++x)
                image.setPixel(x, y, qRgb(30, 40, 60));
        session = std::make_shared<DocumentSession>(
            *ImageAsset::fromImage(image, QUuid::createUuid()), QStringLiteral("Shot"));
        CanvasTest::SetUp();
        canvas->setTool(EditorTool::crop);
        ASSERT_TRUE(canvas->setCropBounds(rough));
    }

    void suggest() {
        canvas->suggestCropEdges();
        runUntilComplete(canvas->waitForCropSnap());
    }
};

TEST_F(CropSnapTest, ASuggestionMovesTheDraftAsAPreviewThatApplyCommitsOnce) {
    testing::waitUntilIdle(*canvas);
    int statuses = 0;
    canvas->onStatus = [&] { ++statuses; };
    const int before = changes;
    canvas->suggestCropEdges();
    EXPECT_EQ(canvas->snapSummary(), L10n::cropSnapWorking());
    EXPECT_EQ(canvas->pixelPanelLines(), QStringList{L10n::cropSnapWorking()});
    runUntilComplete(canvas->waitForCropSnap());

    EXPECT_EQ(canvas->cropDraft(), (PixelRect{100, 80, 200, 140}));
    ASSERT_EQ(canvas->snapCandidates().size(), 4u);
    const QString summary = *canvas->snapSummary();
    EXPECT_TRUE(summary.startsWith(L10n::cropSnapResult(L10n::cropSnapLeft() + " +10 px (")))
        << summary.toStdString();
    EXPECT_EQ(summary.count(QStringLiteral(" · ")), 3);
    EXPECT_EQ(statuses, 1);
    EXPECT_EQ(changes, before) << "a preview adds no history";
    EXPECT_EQ(edits().crop, rough);

    EXPECT_TRUE(canvas->applyCrop());
    EXPECT_EQ(edits().crop, (PixelRect{100, 80, 200, 140}));
    EXPECT_EQ(changes, before + 1);
    EXPECT_FALSE(canvas->snapSummary()) << "a committed crop ends the readout";
    canvas->undo();
    EXPECT_EQ(edits().crop, rough);
}

TEST_F(CropSnapTest, TypingTheCommittedCropAgainEndsTheSuggestionAsAChangeWould) {
    testing::waitUntilIdle(*canvas);
    suggest();
    ASSERT_EQ(canvas->cropDraft(), (PixelRect{100, 80, 200, 140}));
    int statuses = 0;
    int tools = 0;
    canvas->onStatus = [&] { ++statuses; };
    canvas->onTool = [&] { ++tools; };
    const int before = changes;
    EXPECT_TRUE(canvas->setCropBounds(rough));
    EXPECT_EQ(canvas->cropDraft(), rough);
    EXPECT_FALSE(canvas->snapSummary());
    EXPECT_TRUE(canvas->snapCandidates().empty());
    EXPECT_EQ(statuses, 1);
    EXPECT_EQ(tools, 1);
    EXPECT_EQ(changes, before) << "nothing changed, so nothing to undo";
}

TEST_F(CropSnapTest, ALateSuggestionNeverOverwritesACropSetByHand) {
    canvas->suggestCropEdges();
    const PixelRect byHand{50, 50, 300, 200};
    ASSERT_TRUE(canvas->setCropBounds(byHand));
    runUntilComplete(canvas->waitForCropSnap());
    EXPECT_EQ(canvas->cropDraft(), byHand);
    EXPECT_FALSE(canvas->snapSummary());

    canvas->suggestCropEdges();
    canvas->setTool(EditorTool::arrow);
    runUntilComplete(canvas->waitForCropSnap());
    EXPECT_FALSE(canvas->cropDraft());
    EXPECT_FALSE(canvas->snapSummary());
}

TEST_F(CropSnapTest, RefusalsUncertainAndFailedReadouts) {
    canvas->setCropRatio(1.5);
    canvas->suggestCropEdges();
    EXPECT_EQ(beeps, 1) << "single edges would break a locked ratio";
    EXPECT_FALSE(canvas->snapSummary());
    canvas->setCropRatio(std::nullopt);

    ASSERT_TRUE(canvas->setCropBounds({10, 10, 3, 3})); // under the 4 pixels a suggestion needs
    suggest();
    EXPECT_EQ(canvas->snapSummary(), L10n::cropSnapFailed());
    EXPECT_EQ(canvas->cropDraft(), (PixelRect{10, 10, 3, 3}));

    ASSERT_TRUE(canvas->setCropBounds({345, 250, 25, 20})); // plain white around every side
    suggest();
    EXPECT_EQ(canvas->snapSummary(), L10n::cropSnapUncertain());
    EXPECT_EQ(canvas->cropDraft(), (PixelRect{345, 250, 25, 20}));

    canvas->setTool(EditorTool::crop); // leaves crop mode
    canvas->suggestCropEdges();
    EXPECT_EQ(beeps, 2);
}

} // namespace
} // namespace vistrel
