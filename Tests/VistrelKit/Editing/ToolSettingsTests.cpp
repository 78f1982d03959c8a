#include "VistrelKit/Editing/ToolSettings.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(ToolSettingsTests, NewAnnotationsTakeTheSettingsOfTheirKind) {
    ToolSettings settings;
    settings.fillStyle = ShapeFillStyle::solid;
    settings.currentOpacity = 0.5;
    const Annotation ellipse = settings.makeAnnotation(AnnotationKind::ellipse, {{0, 0}, {5, 5}});
    EXPECT_EQ(ellipse.fillStyle, ShapeFillStyle::solid);
    EXPECT_EQ(ellipse.opacity, 0.5);
    const Annotation arrow = settings.makeAnnotation(AnnotationKind::arrow, {{0, 0}, {5, 5}});
    EXPECT_EQ(arrow.fillStyle, ShapeFillStyle::outline);
    const Annotation highlight =
        settings.makeAnnotation(AnnotationKind::highlight, {{0, 0}, {5, 5}});
    EXPECT_EQ(highlight.opacity, 0.32);
    const Annotation callout = settings.makeAnnotation(AnnotationKind::callout, {{10, 10}, {0, 0}});
    ASSERT_EQ(callout.points.size(), 3u);
    EXPECT_EQ(callout.points[2], (PixelPoint{152, 78}));
    EXPECT_EQ(settings.makeAnnotation(AnnotationKind::curvedArrow, {{0, 0}, {90, 0}}).points.size(),
              4u);
}

TEST(ToolSettingsTests, EachToolGetsBackItsAppearanceAndTheHighlighterItsInk) {
    ToolSettings settings;
    settings.switchTool(EditorTool::select, EditorTool::ellipse, std::nullopt);
    settings.currentAppearance.cornerRadius = 9;
    settings.switchTool(EditorTool::ellipse, EditorTool::arrow, AnnotationKind::ellipse);
    EXPECT_EQ(settings.currentAppearance, AnnotationAppearance());
    EXPECT_EQ(settings.currentOpacity, 1);
    settings.switchTool(EditorTool::arrow, EditorTool::ellipse, AnnotationKind::arrow);
    EXPECT_EQ(settings.currentAppearance.cornerRadius, 9);

    settings.switchTool(EditorTool::ellipse, EditorTool::highlight, AnnotationKind::ellipse);
    EXPECT_EQ(settings.ink, InkColor::yellow);
    EXPECT_EQ(settings.currentAppearance.highlightStyle, HighlightStyle::stroke);
    settings.ink = InkColor::blueInk;
    settings.switchTool(EditorTool::highlight, EditorTool::pen, AnnotationKind::highlight);
    EXPECT_EQ(settings.ink, InkColor::redInk);
    settings.switchTool(EditorTool::pen, EditorTool::highlight, AnnotationKind::pen);
    EXPECT_EQ(settings.ink, InkColor::blueInk);
}

TEST(ToolSettingsTests, CalloutStartsWithAWhiteBoxAndRemembersItsOwn) {
    ToolSettings settings;
    settings.switchTool(EditorTool::select, EditorTool::callout, std::nullopt);
    EXPECT_EQ(settings.currentAppearance.textBackground, ToolSettings::calloutBackground());
    settings.currentAppearance.textBackground.padding = 3;
    settings.switchTool(EditorTool::callout, EditorTool::arrow, AnnotationKind::callout);
    settings.switchTool(EditorTool::arrow, EditorTool::callout, AnnotationKind::arrow);
    EXPECT_EQ(settings.currentAppearance.textBackground.padding, 3);
}

TEST(ToolSettingsTests, BadgeNumbersRestartOnEntryAndWrapAfterTheLast) {
    ToolSettings settings;
    settings.nextNumber = 7;
    settings.switchTool(EditorTool::arrow, EditorTool::number, AnnotationKind::arrow);
    EXPECT_EQ(settings.nextNumber, 1);
    EXPECT_EQ(settings.currentAppearance.numberValue, 1);
    settings.advanceNumber();
    EXPECT_EQ(settings.currentAppearance.numberValue, 2);
    settings.switchTool(EditorTool::number, EditorTool::number, AnnotationKind::number);
    EXPECT_EQ(settings.nextNumber, 2);
    settings.nextNumber = ToolSettings::lastNumber;
    settings.advanceNumber();
    EXPECT_EQ(settings.nextNumber, 1);
    EXPECT_EQ(settings.currentAppearance.numberValue, 1);
}

TEST(ToolSettingsTests, AdoptingAStyleTakesOnlyTheFieldsOfTheKind) {
    ToolSettings settings;
    Annotation lens(AnnotationKind::magnifier);
    lens.points = {{0, 0}, {80, 60}};
    lens.fillStyle = ShapeFillStyle::solid;
    settings.adoptStyle(lens);
    EXPECT_EQ(settings.magnifierDiameter, 80);
    EXPECT_EQ(settings.fillStyle, ShapeFillStyle::outline);
    EXPECT_EQ(settings.drawingInk, InkColor::redInk);
}

} // namespace
} // namespace vistrel
