#include "CanvasFixture.h"

#include "VistrelKit/Document/DocumentFixtures.h"

namespace vistrel {
namespace {

using testing::CanvasTest;

TEST_F(CanvasTest, OneAnnotationCopiesAsTheSingleTypeAndTwoAsTheSelectionType) {
    const Annotation first = addBox(10, 10, 20, 20);
    const Annotation second = addBox(50, 10, 20, 20);
    pasteboard.writeItem(PasteboardItem::withString("old"));
    canvas->selectObjects({first.id});
    ASSERT_TRUE(canvas->copySelectionPacket());
    EXPECT_EQ(pasteboard.types(), QStringList{EditorCanvas::objectType});
    canvas->selectObjects({first.id, second.id});
    ASSERT_TRUE(canvas->copySelectionPacket());
    EXPECT_EQ(pasteboard.types(), QStringList{EditorCanvas::selectionType});
}

TEST_F(CanvasTest, PastingAGroupTwiceGivesFreshGroupIdsEachTime) {
    const Annotation first = addBox(10, 10, 20, 20);
    const Annotation second = addBox(50, 10, 20, 20);
    canvas->selectObjects({first.id, second.id});
    canvas->groupSelection();
    const auto group = annotations()[0].groupID;
    ASSERT_TRUE(canvas->copySelectionPacket());
    const int before = changes;
    canvas->pasteSelection();
    canvas->pasteSelection();
    EXPECT_EQ(changes, before + 2);
    ASSERT_EQ(annotations().size(), 6u);
    EXPECT_EQ(annotations()[2].groupID, annotations()[3].groupID);
    EXPECT_EQ(annotations()[4].groupID, annotations()[5].groupID);
    EXPECT_NE(annotations()[2].groupID, annotations()[4].groupID);
    EXPECT_NE(annotations()[2].groupID, group);
    EXPECT_EQ(annotations()[2].points, annotations()[4].points) << "no cascade";
    EXPECT_EQ(canvas->selectedAnnotationIDs(), (QSet{annotations()[4].id, annotations()[5].id}));
    EXPECT_EQ(canvas->tool(), EditorTool::select);
}

TEST_F(CanvasTest, APngOnlyClipboardPastesAnImageAnnotation) {
    pasteboard.writeItem(
        PasteboardItem::withData(PasteboardType::png, testing::encodedPng(40, 30)));
    canvas->pasteSelection();
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(annotations()[0].kind, AnnotationKind::image);
    EXPECT_EQ(annotations()[0].points.front(), (PixelPoint{380, 285}));
    EXPECT_EQ(session->assets().all().size(), 1u);
    EXPECT_EQ(changes, 1);
}

TEST_F(CanvasTest, CutOfALockedSelectionCopiesAndDeletesNothing) {
    const Annotation box = addBox(10, 10, 20, 20);
    canvas->selectObjects({box.id});
    canvas->toggleSelectionLock();
    pasteboard.clearContents();
    canvas->cut();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(pasteboard.types().isEmpty());
    EXPECT_EQ(annotations().size(), 1u);
}

TEST_F(CanvasTest, DuplicatingALockedSelectionKeepsTheCopiesLocked) {
    const Annotation box = addBox(10, 10, 20, 20);
    canvas->selectObjects({box.id});
    canvas->toggleSelectionLock();
    canvas->duplicateSelection();
    ASSERT_EQ(annotations().size(), 2u);
    EXPECT_TRUE(annotations()[1].isLocked);
    EXPECT_EQ(annotations()[1].points.front(), (PixelPoint{22, 22}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(CanvasTest, AnEmptyPasteboardBeepsAfterSettling) {
    canvas->pasteSelection();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace vistrel
