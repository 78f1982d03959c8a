#include "App/Editor/Canvas/CanvasFixture.h"

namespace vistrel::testing {
namespace {

class CanvasAnnotationStyles : public CanvasTest {};

TEST_F(CanvasAnnotationStyles, TheStyleKindIsTheSharedUnlockedKindOrTheToolsKind) {
    canvas->setTool(EditorTool::arrow);
    EXPECT_EQ(canvas->annotationStyleKind(), AnnotationKind::arrow);
    canvas->setTool(EditorTool::image);
    EXPECT_EQ(canvas->annotationStyleKind(), std::nullopt);
    canvas->setTool(EditorTool::crop);
    EXPECT_EQ(canvas->annotationStyleKind(), std::nullopt);
    canvas->setTool(EditorTool::select);
    const Annotation box = addBox(10, 10, 50, 50);
    Annotation ellipse(AnnotationKind::ellipse);
    ellipse.points = {{100, 100}, {150, 150}};
    ellipse.lineWidth = 4;
    ellipse.fontSize = 28;
    add(ellipse);
    ASSERT_TRUE(canvas->selectObjects({box.id}));
    EXPECT_EQ(canvas->annotationStyleKind(), AnnotationKind::rectangle);
    ASSERT_TRUE(canvas->selectObjects({box.id, ellipse.id}));
    EXPECT_EQ(canvas->annotationStyleKind(), std::nullopt);
    EXPECT_FALSE(canvas->currentAnnotationStyle());
}

TEST_F(CanvasAnnotationStyles, WithNothingSelectedAStyleBecomesItsToolsSettings) {
    AnnotationStyle style;
    style.kind = AnnotationKind::ellipse;
    style.color = InkColor::blueInk;
    style.lineWidth = 7;
    style.fontWeight = AnnotationFontWeight::bold;
    const double diameter = canvas->settings().magnifierDiameter;
    ASSERT_TRUE(canvas->applyAnnotationStyle(style));
    EXPECT_EQ(canvas->tool(), EditorTool::ellipse);
    EXPECT_EQ(canvas->settings().lineWidth, 7);
    EXPECT_EQ(canvas->settings().ink, InkColor::blueInk);
    EXPECT_EQ(canvas->settings().fontWeight, AnnotationFontWeight::bold);
    EXPECT_EQ(canvas->settings().magnifierDiameter, diameter);
    EXPECT_TRUE(annotations().empty());
    const auto current = canvas->currentAnnotationStyle();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->lineWidth, 7);
    EXPECT_EQ(current->kind, AnnotationKind::ellipse);
}

TEST_F(CanvasAnnotationStyles, AStyleOfAnotherKindIsRefusedWithABeep) {
    const Annotation box = addBox(10, 10, 50, 50);
    ASSERT_TRUE(canvas->selectObjects({box.id}));
    AnnotationStyle arrow;
    const int before = beeps;
    EXPECT_FALSE(canvas->applyAnnotationStyle(arrow));
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(annotations().front(), box);
}

} // namespace
} // namespace vistrel::testing
