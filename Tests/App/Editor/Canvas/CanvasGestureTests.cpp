#include "CanvasFixture.h"

#include "VistrelKit/Document/AnnotationGeometry.h"

#include <cmath>

namespace vistrel {
namespace {

using testing::CanvasTest;

TEST_F(CanvasTest, AClickWithADrawingToolAddsNothing) {
    for (EditorTool tool : {EditorTool::arrow, EditorTool::rectangle, EditorTool::pen,
                            EditorTool::curvedArrow, EditorTool::highlight}) {
        canvas->setTool(tool);
        click({100, 100});
    }
    EXPECT_TRUE(annotations().empty());
    EXPECT_EQ(changes, 0);
}

TEST_F(CanvasTest, ABadgeClickAddsOneStepAndTheNumbersAdvance) {
    canvas->setTool(EditorTool::number);
    click({100, 100});
    click({200, 100});
    ASSERT_EQ(annotations().size(), 2u);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(annotations()[0].appearance.numberValue, 1);
    EXPECT_EQ(annotations()[1].appearance.numberValue, 2);
    EXPECT_EQ(canvas->tool(), EditorTool::number);

    canvas->settings().nextNumber = ToolSettings::lastNumber;
    canvas->settings().currentAppearance.numberValue = ToolSettings::lastNumber;
    click({300, 100});
    click({400, 100});
    EXPECT_EQ(annotations()[2].appearance.numberValue, 3999);
    EXPECT_EQ(annotations()[3].appearance.numberValue, 1);
}

TEST_F(CanvasTest, ShiftSnapsTheArrowToFortyFiveDegreesAtThePointersDistance) {
    canvas->setTool(EditorTool::arrow);
    drag({100, 100}, {200, 120}, Qt::ShiftModifier);
    ASSERT_EQ(annotations().size(), 1u);
    const auto& points = annotations()[0].points;
    EXPECT_NEAR(points.back().y, 100, 1e-9);
    EXPECT_NEAR(points.back().x - 100, std::hypot(100.0, 20.0), 1e-9);
    EXPECT_EQ(canvas->tool(), EditorTool::arrow);
    EXPECT_TRUE(canvas->selectedAnnotationIDs().isEmpty());
}

TEST_F(CanvasTest, ADragNeverWritesTheDocumentAndTheReleaseCommitsOnce) {
    canvas->setTool(EditorTool::pen);
    press({10, 10});
    for (int step = 1; step <= 20; ++step)
        moveTo({10.0 + step * 5, 10.0 + step * 3});
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(annotations().empty());
    release({120, 80});
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(annotations()[0].points.back(), (PixelPoint{120, 80}));
}

TEST_F(CanvasTest, MovingTwoSelectedAnnotationsIsOneStep) {
    const Annotation first = addBox(10, 10, 50, 50);
    const Annotation second = addBox(100, 10, 50, 50);
    const int before = changes;
    canvas->selectObjects({first.id, second.id});
    drag({10, 30}, {20, 50});
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(annotations()[0].points.front(), (PixelPoint{20, 30}));
    EXPECT_EQ(annotations()[1].points.front(), (PixelPoint{110, 30}));
    session->undo();
    EXPECT_EQ(annotations()[0].points.front(), (PixelPoint{10, 10}));
    EXPECT_EQ(annotations()[1].points.front(), (PixelPoint{100, 10}));
}

TEST_F(CanvasTest, AClickOnAnAnnotationSelectsWithoutHistory) {
    const Annotation box = addBox(10, 10, 50, 50);
    const int before = changes;
    click({10, 30});
    EXPECT_EQ(canvas->selectedAnnotationIDs(), QSet{box.id});
    EXPECT_EQ(changes, before);
}

TEST_F(CanvasTest, MarqueeSelectsWhatItTouchesAndShiftAdds) {
    const Annotation first = addBox(10, 10, 50, 50);
    const Annotation second = addBox(300, 300, 50, 50);
    const int before = changes;
    drag({0, 0}, {20, 20});
    EXPECT_EQ(canvas->selectedAnnotationIDs(), QSet{first.id});
    drag({290, 290}, {310, 310}, Qt::ShiftModifier);
    EXPECT_EQ(canvas->selectedAnnotationIDs(), (QSet{first.id, second.id}));
    EXPECT_EQ(changes, before);
}

TEST_F(CanvasTest, CornerHandleResizesAndLockedAnnotationsStayPut) {
    const Annotation box = addBox(100, 100, 100, 50);
    canvas->selectObjects({box.id});
    drag({200, 150}, {250, 180});
    EXPECT_EQ(AnnotationGeometry::bounds(annotations()[0]), (PixelRect{100, 100, 150, 80}));
    canvas->toggleSelectionLock();
    const EditState locked = edits();
    drag({150, 100}, {300, 300});
    EXPECT_EQ(edits(), locked);
}

TEST_F(CanvasTest, AClickInCropModeOffTheDraftCommitsNoTinyCrop) {
    canvas->setTool(EditorTool::crop);
    ASSERT_TRUE(canvas->setCropBounds({100, 100, 200, 200}));
    const int before = changes;
    click({500.4, 450.6});
    press({600, 500});
    moveTo({601.5, 501.5});
    release({601.5, 501.5});
    EXPECT_EQ(edits().crop, (PixelRect{100, 100, 200, 200}));
    EXPECT_EQ(changes, before);
    drag({400, 400}, {410.2, 450});
    EXPECT_EQ(edits().crop, (PixelRect{400, 400, 11, 50}));
}

TEST_F(CanvasTest, MovingTheCropSlidesItOverTheImageNeverOffIt) {
    const struct {
        const char* name;
        QPointF from;
        QPointF to;
        PixelRect expected;
    } cases[] = {
        {"inside", {200, 200}, {250, 230}, {150, 130, 200, 200}},
        {"past the right and top edges", {200, 200}, {900, -300}, {600, 0, 200, 200}},
        {"past the left and bottom edges", {200, 200}, {-400, 900}, {0, 400, 200, 200}},
        // Near a handle the press resizes instead, and the handle goes where the pointer goes.
        {"a corner handle from just inside", {298, 298}, {398, 348}, {100, 100, 298, 248}},
        {"an edge handle from just inside", {200, 298}, {200, 358}, {100, 100, 200, 258}},
    };
    canvas->setTool(EditorTool::crop);
    for (const auto& c : cases) {
        ASSERT_TRUE(canvas->setCropBounds({100, 100, 200, 200}));
        drag(c.from, c.to);
        EXPECT_EQ(edits().crop, c.expected) << c.name;
    }
}

TEST_F(CanvasTest, CropRulesRoundOutwardAndStoreTheWholeImageAsNoCrop) {
    EXPECT_FALSE(canvas->setCropBounds({10, 10, 20, 20})) << "outside crop mode";
    canvas->setTool(EditorTool::crop);
    ASSERT_TRUE(canvas->setCropBounds({10.2, 5.7, 100.1, 50.0}));
    EXPECT_EQ(edits().crop, (PixelRect{10, 5, 101, 51}));
    canvas->setCustomCropRatio(2);
    EXPECT_EQ(edits().crop, (PixelRect{10, 5, 101, 51})) << "101 / 2 widened";
    canvas->resetCrop();
    EXPECT_FALSE(edits().crop);
    EXPECT_EQ(canvas->cropDraft(), (PixelRect{0, 0, 800, 600}));
    EXPECT_FALSE(canvas->cropRatio());
    EXPECT_EQ(canvas->lastCustomCropRatio(), 2);
    EXPECT_FALSE(canvas->setCropBounds({0, 0, 40000, 10}));
    EXPECT_EQ(beeps, 1);
}

} // namespace
} // namespace vistrel
