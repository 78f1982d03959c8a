#include "CanvasFixture.h"

#include "VistrelKit/Document/AnnotationGeometry.h"

namespace vistrel {
namespace {

using testing::CanvasTest;

TEST_F(CanvasTest, ArrowKeysNudgeOneOrTenPixelsAsOneStepEach) {
    const Annotation box = addBox(100, 100, 50, 50);
    canvas->selectObjects({box.id});
    const int before = changes;
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(annotations()[0].points.front(), (PixelPoint{110, 100}));
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(annotations()[0].points.front(), (PixelPoint{110, 98}));
    EXPECT_EQ(changes, before + 3);
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(AnnotationGeometry::bounds(annotations()[0]).width, 51);
}

TEST_F(CanvasTest, EscapeLadderCancelsThenLeavesTheToolThenDeselectsThenFinishes) {
    int done = 0;
    canvas->onDone = [&] { ++done; };
    const Annotation box = addBox(100, 100, 50, 50);
    canvas->setTool(EditorTool::rectangle);
    press({300, 300});
    moveTo({350, 350});
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas->hasDraft());
    EXPECT_EQ(canvas->tool(), EditorTool::rectangle);
    key(Qt::Key_Escape);
    EXPECT_EQ(canvas->tool(), EditorTool::select);
    canvas->selectObjects({box.id});
    key(Qt::Key_Escape);
    EXPECT_TRUE(canvas->selectedAnnotationIDs().isEmpty());
    EXPECT_EQ(done, 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(annotations().size(), 1u);
}

TEST_F(CanvasTest, UndoLeavesCropModeAndRestoresTheCrop) {
    canvas->setTool(EditorTool::crop);
    ASSERT_TRUE(canvas->setCropBounds({10, 10, 100, 100}));
    canvas->undo();
    EXPECT_EQ(canvas->tool(), EditorTool::select);
    EXPECT_FALSE(canvas->cropDraft());
    EXPECT_FALSE(edits().crop);
    canvas->redo();
    EXPECT_EQ(edits().crop, (PixelRect{10, 10, 100, 100}));
}

TEST_F(CanvasTest, ToolLettersWorkByCharacterOrByKeyPositionWithoutCommandOrOption) {
    QTest::keyClick(canvas.get(), Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(canvas->tool(), EditorTool::rectangle);
    QTest::keyClick(canvas.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(canvas->tool(), EditorTool::rectangle);
    // A Korean layout types another character on the A position.
    QKeyEvent korean(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("ㅁ"));
    QApplication::sendEvent(canvas.get(), &korean);
    EXPECT_EQ(canvas->tool(), EditorTool::arrow);
}

TEST_F(CanvasTest, ReturnCreatesTheToolsAnnotationAndSelectsIt) {
    canvas->setTool(EditorTool::rectangle);
    key(Qt::Key_Return);
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(canvas->tool(), EditorTool::select);
    EXPECT_EQ(canvas->selectedAnnotationIDs(), QSet{annotations()[0].id});
    EXPECT_EQ(changes, 1);
}

TEST_F(CanvasTest, DeleteRemovesTheSelectionAndCommandShiftDeleteAllButLocked) {
    const Annotation first = addBox(10, 10, 20, 20);
    const Annotation second = addBox(50, 10, 20, 20);
    const Annotation third = addBox(90, 10, 20, 20);
    canvas->selectObjects({first.id});
    key(Qt::Key_Backspace);
    ASSERT_EQ(annotations().size(), 2u);
    canvas->selectObjects({second.id});
    canvas->toggleSelectionLock();
    key(Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(annotations()[0].id, second.id);
    EXPECT_TRUE(canvas->selectedAnnotationIDs().isEmpty());
    (void)third;
}

TEST_F(CanvasTest, OptionTabCyclesThroughTheAnnotations) {
    const Annotation first = addBox(10, 10, 20, 20);
    const Annotation second = addBox(50, 10, 20, 20);
    key(Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(canvas->selection().primary(), first.id);
    key(Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(canvas->selection().primary(), second.id);
    key(Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(canvas->selection().primary(), first.id);
}

} // namespace
} // namespace vistrel
