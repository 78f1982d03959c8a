#include "CanvasFixture.h"

#include "VistrelKit/Document/AnnotationGeometry.h"

namespace vistrel {
namespace {

using testing::CanvasTest;

TEST_F(CanvasTest, StartsWithTheSelectToolTheDefaultSettingsAndOnePreviewRequest) {
    EXPECT_EQ(canvas->tool(), EditorTool::select);
    const ToolSettings& s = canvas->settings();
    EXPECT_EQ(s.ink, InkColor::redInk);
    EXPECT_EQ(s.highlightInk, InkColor::yellow);
    EXPECT_EQ(s.lineWidth, 4);
    EXPECT_EQ(s.fontSize, 28);
    EXPECT_EQ(s.redactionStyle, RedactionStyle::mosaic);
    EXPECT_EQ(s.magnifierDiameter, 120);
    EXPECT_EQ(s.currentAppearance, AnnotationAppearance());
    EXPECT_EQ(canvas->zoom(), 1);
    EXPECT_EQ(canvas->preparation().requestCount(), 1);
    EXPECT_EQ(canvas->size(), QSize(800, 600));
}

TEST_F(CanvasTest, OpeningChoosesTheToolFromTheDocument) {
    canvas->prepareForEditing(false, std::nullopt);
    EXPECT_EQ(canvas->tool(), EditorTool::arrow);
    canvas->prepareForEditing(false, EditorTool::pen);
    EXPECT_EQ(canvas->tool(), EditorTool::arrow) << "only the first call picks the tool";
    canvas->prepareForEditing(true, std::nullopt);
    EXPECT_EQ(canvas->tool(), EditorTool::crop);

    addBox(10, 10, 50, 50);
    EditorCanvas withAnnotations(session, {.objectPasteboard = &pasteboard});
    withAnnotations.prepareForEditing(false, EditorTool::crop);
    EXPECT_EQ(withAnnotations.tool(), EditorTool::select) << "crop is never preferred";
    testing::waitUntilIdle(withAnnotations);
}

TEST_F(CanvasTest, ZoomScalesTheViewAndTheMappings) {
    canvas->setZoom(2);
    EXPECT_EQ(canvas->size(), QSize(1600, 1200));
    EXPECT_EQ(canvas->space().sourcePoint({100, 50}), (PixelPoint{50, 25}));
    int viewportChanges = 0;
    canvas->onViewportChange = [&] { ++viewportChanges; };
    canvas->setZoom(2);
    EXPECT_EQ(viewportChanges, 1) << "the same zoom still lays out again";
}

TEST_F(CanvasTest, HandlesKeepTheirSizeOnScreenAtEveryZoom) {
    testing::waitUntilIdle(*canvas);
    session = testing::makeSession(200, 150, Qt::black);
    canvas = std::make_unique<EditorCanvas>(session, EditorCanvas::Services{});
    addBox(20, 20, 40, 30);
    canvas->selectObjects({annotations()[0].id});
    canvas->setZoom(4);
    const QImage shot = canvas->grab().toImage();
    const QPoint corner(80, 80); // the box's top-left corner at zoom 4
    EXPECT_EQ(shot.pixelColor(corner + QPoint(2, 0)), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(corner + QPoint(0, -2)), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(corner + QPoint(6, 6)), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(corner + QPoint(-6, 0)), QColor(Qt::white));
}

TEST_F(CanvasTest, FrameShadowFollowsTheZoomLikeTheOutput) {
    OutputFrame frame;
    frame.padding = 20;
    frame.cornerRadius = 0;
    frame.shadow = {.enabled = true,
                    .color = InkColor::black,
                    .opacity = 1,
                    .blur = 0,
                    .distance = 10,
                    .angle = 90};
    ASSERT_TRUE(
        canvas->setOutputStyle(OutputStyle{{OutputTransform::Rotation::zero, false, false}, frame},
                               DocumentAssets::empty()));
    canvas->setZoom(2);
    const QImage shot = canvas->grab().toImage();
    // The content ends at output y 620, view y 1240; a shadow 10 output pixels deep reaches
    // 20 view points further down.
    EXPECT_LT(shot.pixelColor(400, 1240 + 15).lightness(), 64);
    EXPECT_EQ(shot.pixelColor(400, 1240 + 25), QColor(Qt::white));
}

TEST_F(CanvasTest, ToolSwitchEntersAndLeavesCropMode) {
    canvas->setTool(EditorTool::pen);
    canvas->setTool(EditorTool::crop);
    EXPECT_EQ(canvas->tool(), EditorTool::crop);
    EXPECT_EQ(canvas->cropDraft(), (PixelRect{0, 0, 800, 600}));
    canvas->setTool(EditorTool::crop);
    EXPECT_EQ(canvas->tool(), EditorTool::pen);
    EXPECT_FALSE(canvas->cropDraft());
}

TEST_F(CanvasTest, ContextKindFollowsTextToolAndSingleUnlockedSelection) {
    const Annotation box = addBox(10, 10, 50, 50);
    EXPECT_FALSE(canvas->contextKind());
    canvas->selectObjects({box.id});
    EXPECT_EQ(canvas->contextKind(), AnnotationKind::rectangle);
    canvas->toggleSelectionLock();
    EXPECT_FALSE(canvas->contextKind());
    canvas->setTool(EditorTool::ruler);
    EXPECT_FALSE(canvas->contextKind());
    canvas->setTool(EditorTool::ellipse);
    EXPECT_EQ(canvas->contextKind(), AnnotationKind::ellipse);
}

TEST_F(CanvasTest, StyleChangesOnTheSelectionAreOneStepAndRefusedForSeveral) {
    const Annotation first = addBox(10, 10, 50, 50);
    const Annotation second = addBox(100, 10, 50, 50);
    canvas->selectObjects({first.id});
    const int before = changes;
    canvas->settings().ink = InkColor::blueInk;
    canvas->applyStyleToSelection();
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(annotations()[0].color, InkColor::blueInk);

    canvas->selectObjects({first.id, second.id});
    canvas->applyStyleToSelection();
    canvas->setAnnotationOpacity(0.5);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(changes, before + 1);
}

TEST_F(CanvasTest, MovesAndRecoloursNeverRebuildThePreview) {
    const Annotation box = addBox(10, 10, 50, 50);
    canvas->selectObjects({box.id});
    const auto requests = canvas->preparation().requestCount();
    drag({10, 22}, {110, 72});
    canvas->settings().ink = InkColor::blueInk;
    canvas->applyStyleToSelection();
    EXPECT_EQ(annotations()[0].points.front(), (PixelPoint{110, 60}));
    EXPECT_EQ(canvas->preparation().requestCount(), requests);
    canvas->settings().mosaicBlockSize = 24;
    canvas->setTool(EditorTool::redact);
    drag({200, 200}, {260, 260});
    EXPECT_EQ(canvas->preparation().requestCount(), requests + 1) << "a new mosaic size";
}

} // namespace
} // namespace vistrel
