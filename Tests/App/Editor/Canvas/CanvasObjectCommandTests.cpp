#include "CanvasFixture.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QBuffer>
#include <QMenu>

namespace vistrel {
namespace {

using testing::CanvasTest;
using Selection = EditorCanvas::Selection;

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The enabled state of each top-level item of the selection menu, by title.
std::map<QString, bool> enabledItems(EditorCanvas& canvas) {
    std::unique_ptr<QMenu> menu(canvas.selectionMenu());
    std::map<QString, bool> items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items[action->text()] = action->menu() ? action->menu()->actions().front()->isEnabled()
                                                   : action->isEnabled();
    return items;
}

TEST_F(CanvasTest, AlignAndDistributeMoveWholeUnitsInOneStep) {
    const Annotation a = addBox(100, 100, 40, 40);
    const Annotation b = addBox(300, 150, 60, 40);
    const Annotation c = addBox(150, 300, 20, 40);
    canvas->selectObjects({a.id, b.id, c.id});
    const int before = changes;
    canvas->alignSelection(AnnotationCommands::Alignment::left);
    for (const Annotation& annotation : annotations())
        EXPECT_EQ(AnnotationGeometry::bounds(annotation).x, 100);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(canvas->selectedAnnotationIDs(), (Selection{a.id, b.id, c.id}));

    canvas->distributeSelection(AnnotationCommands::Axis::vertical);
    const auto top = [&](int index) { return AnnotationGeometry::bounds(annotations()[index]).y; };
    EXPECT_EQ(top(0), 100) << "the outermost units stay";
    EXPECT_EQ(top(2), 300);
    EXPECT_EQ(top(1) - top(0), top(2) - top(1)) << "boxes of one height: equal gaps";
    EXPECT_EQ(changes, before + 2);

    canvas->groupSelection();
    const int grouped = changes;
    canvas->alignSelection(AnnotationCommands::Alignment::right);
    EXPECT_EQ(changes, grouped) << "one group is one unit: nothing to align";
}

TEST_F(CanvasTest, TheSelectionMenuFollowsTheSelectionsUnitsAndLocks) {
    const Annotation a = addBox(100, 100, 40, 40);
    const Annotation b = addBox(300, 150, 60, 40);
    const Annotation c = addBox(150, 300, 20, 40);
    {
        std::unique_ptr<QMenu> menu(canvas->selectionMenu());
        QStringList titles;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                titles.append(action->text());
        EXPECT_EQ(
            titles,
            (QStringList{L10n::objectSelectAll(), L10n::objectCopy(), L10n::objectCut(),
                         L10n::objectPaste(), L10n::objectDuplicate(), L10n::objectDelete(),
                         L10n::objectAlign(), L10n::objectDistributeH(), L10n::objectDistributeV(),
                         L10n::objectLayer(), L10n::objectGroup(), L10n::objectUngroup(),
                         L10n::objectLock(), L10n::objectUnlockAll(), L10n::markupDeleteAll()}));
        EXPECT_EQ(menu->actions()[7]->menu()->actions().size(), 6);
    }
    struct Case {
        Selection selected;
        bool align;
        bool distribute;
    };
    for (const Case& test : {Case{{a.id}, false, false}, Case{{a.id, b.id}, true, false},
                             Case{{a.id, b.id, c.id}, true, true}}) {
        canvas->selectObjects(test.selected);
        auto items = enabledItems(*canvas);
        EXPECT_EQ(items[L10n::objectAlign()], test.align) << test.selected.size();
        EXPECT_EQ(items[L10n::objectDistributeH()], test.distribute) << test.selected.size();
        EXPECT_FALSE(items[L10n::objectUnlockAll()]);
    }
    canvas->toggleSelectionLock();
    auto items = enabledItems(*canvas);
    EXPECT_TRUE(items.contains(L10n::objectUnlock()));
    EXPECT_FALSE(items[L10n::objectAlign()]);
    EXPECT_FALSE(items[L10n::objectCut()]);
    EXPECT_TRUE(items[L10n::objectCopy()]);
    EXPECT_TRUE(items[L10n::objectUnlockAll()]);
}

TEST_F(CanvasTest, SavedStylesApplyToTheirKindOnlyAndOtherwiseBecomeTheToolSetting) {
    const Annotation box = addBox(100, 100, 40, 40);
    Annotation oval(AnnotationKind::ellipse);
    oval.points = {{200, 200}, {260, 240}};
    oval.lineWidth = 4;
    oval.fontSize = 28;
    add(oval);

    canvas->setTool(EditorTool::image);
    EXPECT_FALSE(canvas->annotationStyleKind()) << "pictures have no style";
    canvas->setTool(EditorTool::arrow);
    EXPECT_EQ(canvas->annotationStyleKind(), AnnotationKind::arrow);
    const auto arrowStyle = canvas->currentAnnotationStyle();
    ASSERT_TRUE(arrowStyle);
    EXPECT_EQ(arrowStyle->kind, AnnotationKind::arrow);
    EXPECT_EQ(arrowStyle->color, canvas->settings().ink);
    canvas->selectObjects({box.id, oval.id});
    EXPECT_FALSE(canvas->annotationStyleKind()) << "two kinds share no style";
    EXPECT_FALSE(canvas->currentAnnotationStyle());

    AnnotationStyle thick;
    thick.kind = AnnotationKind::rectangle;
    thick.lineWidth = 12;
    thick.color = InkColor::blueInk;
    EXPECT_FALSE(canvas->applyAnnotationStyle(thick)) << "the ellipse is no rectangle";
    EXPECT_EQ(beeps, 1);
    canvas->selectObjects({box.id});
    const int before = changes;
    EXPECT_TRUE(canvas->applyAnnotationStyle(thick));
    EXPECT_EQ(annotations()[0].lineWidth, 12);
    EXPECT_EQ(annotations()[0].color, InkColor::blueInk);
    EXPECT_EQ(changes, before + 1);

    canvas->setTool(EditorTool::number);
    click({50, 50});
    click({80, 50});
    ASSERT_EQ(canvas->settings().nextNumber, 3);
    ASSERT_TRUE(canvas->selectedAnnotationIDs().isEmpty());
    auto badge = canvas->currentAnnotationStyle();
    ASSERT_TRUE(badge);
    badge->color = InkColor::yellow;
    const int styled = changes;
    EXPECT_TRUE(canvas->applyAnnotationStyle(*badge));
    EXPECT_EQ(changes, styled) << "a style without a selection commits nothing";
    EXPECT_EQ(canvas->tool(), EditorTool::number);
    EXPECT_EQ(canvas->settings().drawingInk, InkColor::yellow);
    EXPECT_EQ(canvas->settings().currentAppearance.numberValue, 3) << "the badges go on";
}

TEST_F(CanvasTest, ABackgroundPictureGetsTheDefaultFrameAndIsOneStep) {
    const int before = changes;
    EXPECT_FALSE(canvas->importBackground("not a picture"));
    EXPECT_EQ(changes, before);

    int viewports = 0;
    canvas->onViewportChange = [&] { ++viewports; };
    ASSERT_TRUE(canvas->importBackground(png(64, 48)));
    ASSERT_TRUE(edits().output);
    EXPECT_EQ(edits().output->transform,
              (OutputTransform{OutputTransform::Rotation::zero, false, false}));
    ASSERT_TRUE(edits().output->frame);
    const OutputFrame& frame = *edits().output->frame;
    EXPECT_EQ(frame.background, OutputFrame::Background::image);
    ASSERT_TRUE(frame.image);
    EXPECT_EQ(frame.image->pixelSize(), (PixelSize{64, 48}));
    EXPECT_EQ(frame.padding, OutputFrame().padding);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(viewports, 1);
    EXPECT_EQ(canvas->size(), QSize(800 + 96, 600 + 96));
    canvas->undo();
    EXPECT_FALSE(edits().output);
}

} // namespace
} // namespace vistrel
