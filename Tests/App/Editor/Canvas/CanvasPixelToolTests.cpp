#include "CanvasFixture.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {
namespace {

// A shot whose left half is orange and right half dark blue-grey, for the eyedropper.
class PixelToolTest : public testing::CanvasTest {
protected:
    static constexpr QRgb orange = qRgb(255, 128, 0);
    static constexpr QRgb slate = qRgb(10, 20, 30);

    void SetUp() override {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(orange);
        for (int y = 0; y < 100; ++y)
            for (int x = 100; x < 200; ++x)
                image.setPixel(x, y, slate);
        use(image);
    }

    void use(const QImage& image) {
        if (canvas)
            testing::waitUntilIdle(*canvas);
        session = std::make_shared<DocumentSession>(
            *ImageAsset::fromImage(image, QUuid::createUuid()), QStringLiteral("Shot"));
        CanvasTest::SetUp();
        canvas->onTool = [this] { ++toolChanges; };
    }

    void hover(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton); }
    void sampleAt(QPointF at) {
        hover(at);
        runUntilComplete(canvas->waitForPixelSampler());
    }

    bool setFrame(InkColor colour) {
        OutputFrame frame;
        frame.padding = 20;
        frame.cornerRadius = 0;
        frame.color = colour;
        frame.shadow.enabled = false;
        return canvas->setOutputStyle(
            OutputStyle{{OutputTransform::Rotation::zero, false, false}, frame},
            DocumentAssets::empty());
    }

    int toolChanges = 0;
};

TEST_F(PixelToolTest, TheEyedropperReadsTheOutputUnderThePointerAndAClickTakesItsInk) {
    canvas->setTool(EditorTool::eyedropper);
    hover({150, 50});
    EXPECT_EQ(canvas->pixelPanelLines(), QStringList{L10n::pixelSampleLoading()});
    runUntilComplete(canvas->waitForPixelSampler());
    EXPECT_EQ(canvas->sampledPixel(), (SampledPixel{150, 50, 10, 20, 30, 255}));
    EXPECT_EQ(canvas->pixelPanelLines(), (QStringList{"#0A141EFF  RGB 10, 20, 30  α 255/255",
                                                      "x 150  y 50", L10n::pixelSampleHelp()}));

    toolChanges = 0;
    click({50, 50});
    const InkColor taken{1, 128 / 255.0, 0};
    EXPECT_EQ(canvas->settings().ink, taken);
    EXPECT_EQ(canvas->settings().drawingInk, taken);
    EXPECT_EQ(toolChanges, 1);
    EXPECT_TRUE(annotations().empty()) << "the eyedropper never marks the shot";

    click({150, 50}, Qt::AltModifier);
    EXPECT_EQ(beeps, 1) << "nobody keeps the sample";
    EXPECT_EQ(canvas->settings().ink, (InkColor{10 / 255.0, 20 / 255.0, 30 / 255.0}))
        << "the ink is taken all the same";
    std::vector<InkColor> saved;
    canvas->onSaveSample = [&](const InkColor& ink) {
        saved.push_back(ink);
        return true;
    };
    click({50, 50}, Qt::AltModifier);
    EXPECT_EQ(saved, std::vector{taken});
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(canvas->saveSampleColor());
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(PixelToolTest, CopiesSixHexDigitsWhenOpaqueEightWhenNotAndNothingWithoutASample) {
    struct Case {
        QColor fill;
        QString copied;
    };
    for (const Case& c :
         {Case{QColor(255, 128, 0), "#FF8000"}, Case{QColor(255, 128, 0, 128), "#FF800080"}}) {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(c.fill);
        use(image);
        canvas->setTool(EditorTool::eyedropper);
        pasteboard.writeItem(PasteboardItem::withString("kept"));
        EXPECT_FALSE(canvas->copySampleColor()) << "no pointer over the shot yet";
        EXPECT_EQ(pasteboard.string(), "kept");
        sampleAt({10, 10});
        EXPECT_TRUE(canvas->copySampleColor());
        EXPECT_EQ(pasteboard.string(), c.copied);
        pasteboard.clearContents();
        key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(pasteboard.string(), c.copied) << "Command-C copies the same text";
    }
}

TEST_F(PixelToolTest, FramePaddingAndCropCountFromTheOutputsTopLeft) {
    ASSERT_TRUE(setFrame({0, 0, 1}));
    canvas->setTool(EditorTool::eyedropper);
    sampleAt({5, 5}); // view points are output pixels here: the frame's padding
    EXPECT_EQ(canvas->sampledPixel(), (SampledPixel{5, 5, 0, 0, 255, 255}));
    sampleAt({30, 25}); // source (10, 5)
    EXPECT_EQ(canvas->sampledPixel(), (SampledPixel{30, 25, 255, 128, 0, 255}));

    ASSERT_TRUE(canvas->setOutputStyle(std::nullopt, DocumentAssets::empty()));
    canvas->setTool(EditorTool::crop);
    ASSERT_TRUE(canvas->setCropBounds({90, 40, 100, 50}));
    canvas->setTool(EditorTool::eyedropper);
    sampleAt({120, 45});
    EXPECT_EQ(canvas->sampledPixel(), (SampledPixel{30, 5, 10, 20, 30, 255}));
}

TEST_F(PixelToolTest, NoColourOfAnOldStateIsShownAndOnlyTheEyedropperKeepsASampler) {
    canvas->setTool(EditorTool::eyedropper);
    sampleAt({50, 50});
    ASSERT_TRUE(canvas->sampledPixel());
    ASSERT_TRUE(setFrame({0, 0, 1}));
    EXPECT_FALSE(canvas->sampledPixel()) << "the sampler of the unframed shot is dropped at once";
    runUntilComplete(canvas->waitForPixelSampler());
    EXPECT_EQ(canvas->sampledPixel(), (SampledPixel{70, 70, 255, 128, 0, 255}))
        << "the same source pixel, now inside the frame";

    canvas->setTool(EditorTool::ruler);
    EXPECT_FALSE(canvas->sampledPixel());
    canvas->setTool(EditorTool::eyedropper);
    hover({50, 50});
    EXPECT_EQ(canvas->pixelPanelLines(), QStringList{L10n::pixelSampleLoading()})
        << "leaving the eyedropper dropped its sampler";
    runUntilComplete(canvas->waitForPixelSampler());
    EXPECT_TRUE(canvas->sampledPixel());
}

TEST_F(PixelToolTest, TheRulerMeasuresInSourceAndInOutputPixels) {
    canvas->setTool(EditorTool::ruler);
    EXPECT_EQ(canvas->pixelPanelLines(), QStringList{L10n::pixelMeasurementHelp()});
    drag({10, 10}, {13, 14});
    const QString dragged = "3.00 × 4.00 · ↗ 5.00 · 53.1°";
    EXPECT_EQ(canvas->pixelPanelLines(),
              (QStringList{L10n::pixelMeasurementSource(dragged),
                           L10n::pixelMeasurementOutput(dragged), L10n::pixelMeasurementHelp()}));
    click({20, 20});
    EXPECT_EQ(canvas->pixelPanelLines().front(),
              L10n::pixelMeasurementSource("0.00 × 0.00 · ↗ 0.00 · 0.0°"));

    // A quarter turn: what the user drags on screen is the output measurement.
    ASSERT_TRUE(canvas->setOutputStyle(
        OutputStyle{{OutputTransform::Rotation::clockwise90, false, false}, std::nullopt},
        DocumentAssets::empty()));
    canvas->setTool(EditorTool::ruler);
    drag({10, 10}, {13, 14});
    const QStringList lines = canvas->pixelPanelLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("4.00 × 3.00 · ↗ 5.00")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], L10n::pixelMeasurementOutput(dragged));
    EXPECT_TRUE(annotations().empty());
}

TEST_F(PixelToolTest, ReturnKeepsTheMeasurementAsOneSelectedStepAndEscapeClearsIt) {
    canvas->setTool(EditorTool::ruler);
    drag({10, 10}, {110, 10});
    key(Qt::Key_Return);
    ASSERT_EQ(annotations().size(), 2u);
    EXPECT_EQ(annotations()[0].kind, AnnotationKind::line);
    EXPECT_EQ(annotations()[1].text, L10n::pixelMeasurementSource("100.00"));
    EXPECT_EQ(canvas->selectedAnnotationIDs(),
              (EditorCanvas::Selection{annotations()[0].id, annotations()[1].id}));
    EXPECT_EQ(canvas->tool(), EditorTool::ruler);
    EXPECT_FALSE(canvas->measurement());
    canvas->undo();
    EXPECT_TRUE(annotations().empty());

    canvas->setTool(EditorTool::ruler);
    drag({10, 10}, {60, 40});
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->measurement());
    EXPECT_EQ(canvas->tool(), EditorTool::ruler) << "the first Escape only clears the line";
    EXPECT_FALSE(canvas->saveMeasurement());
    EXPECT_EQ(beeps, 0) << "nothing to keep is no refusal";
    key(Qt::Key_Escape);
    EXPECT_EQ(canvas->tool(), EditorTool::select);

    canvas->setTool(EditorTool::ruler);
    click({30, 30});
    key(Qt::Key_Return);
    EXPECT_EQ(beeps, 1) << "a line of no length cannot be kept";
    EXPECT_TRUE(annotations().empty());
    EXPECT_TRUE(canvas->measurement());
}

} // namespace
} // namespace vistrel
