#include "App/Editor/Inspector/IdentityOutputStyle.h"
#include "App/Editor/Inspector/InspectorFixture.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>

namespace vistrel::testing {
namespace {

class InspectorDecoration : public InspectorTest {
protected:
    const std::optional<OutputStyle>& output() const { return edits().output; }
};

TEST_F(InspectorDecoration, WithoutAStyleItShowsTheIdentityAndNoFrameRows) {
    MarkupInspector& rows = decorationInspector();
    EXPECT_EQ(rows.rowLabels(),
              (QStringList{L10n::uiBuiltinStyles(), L10n::outputRotation(), L10n::outputFlipH(),
                           L10n::outputFlipV(), L10n::outputFrame(), L10n::markupCanvasFill(),
                           L10n::markupCanvasOpacity(), L10n::markupCanvasBorder()}));
    EXPECT_EQ(field(rows, L10n::markupCanvasOpacity())->text(), "0");
}

TEST_F(InspectorDecoration, TurningTheFrameOnStoresTheDefaultFrameAndShowsItsRows) {
    MarkupInspector& rows = decorationInspector();
    toggle(rows, L10n::outputFrame());
    ASSERT_TRUE(output() && output()->frame);
    EXPECT_EQ(*output()->frame, OutputFrame());
    const QStringList labels = rows.rowLabels();
    for (const QString& shown :
         {L10n::outputPadding(), L10n::outputCorner(), L10n::outputBackground(),
          L10n::outputBackgroundColor(), L10n::outputOpacity(), L10n::markupShadowBlur(),
          L10n::markupShadowAngle()})
        EXPECT_TRUE(labels.contains(shown)) << shown.toStdString();
    EXPECT_FALSE(labels.contains(L10n::outputGradientColor()));
    EXPECT_EQ(field(rows, L10n::outputPadding())->text(), "48");
    EXPECT_EQ(field(rows, L10n::markupShadowOpacity())->text(), "0.25");
    // The column grew with the rows: 38 a row plus 32.
    EXPECT_EQ(rows.contentHeight(), 38 * static_cast<int>(rows.rows().size()) + 32);

    toggle(rows, L10n::markupShadow());
    EXPECT_FALSE(rows.rowLabels().contains(L10n::markupShadowBlur()));
    toggle(rows, L10n::outputFrame());
    EXPECT_FALSE(output()->frame);
    EXPECT_FALSE(rows.rowLabels().contains(L10n::outputPadding()));
}

TEST_F(InspectorDecoration, PaddingIsRoundedToWholePixelsAndRefusedBeyondItsRange) {
    MarkupInspector& rows = decorationInspector();
    toggle(rows, L10n::outputFrame());
    type(rows, L10n::outputPadding(), "10.5");
    EXPECT_EQ(output()->frame->padding, 11);
    type(rows, L10n::outputPadding(), "10.4");
    EXPECT_EQ(output()->frame->padding, 10);
    type(rows, L10n::outputPadding(), "4097");
    EXPECT_EQ(output()->frame->padding, 10);
}

TEST_F(InspectorDecoration, ARefusedFrameEditSaysSoAndShowsTheStoredValuesAgain) {
    session = makeSession(30000, 100);
    SetUp();
    MarkupInspector& rows = decorationInspector();
    toggle(rows, L10n::outputFrame());
    ASSERT_TRUE(output() && output()->frame);
    type(rows, L10n::outputPadding(), "4096");
    EXPECT_EQ(output()->frame->padding, 48);
    EXPECT_EQ(rows.outputStatus().text(), L10n::markupInvalidValue());
    EXPECT_EQ(field(rows, L10n::outputPadding())->text(), "48");
}

TEST_F(InspectorDecoration, AnUnchangedOutputChoiceCommitsNothingAndSaysNothing) {
    MarkupInspector& rows = decorationInspector();
    choose(rows, L10n::outputRotation(), 0); // "0°" on a shot without style: the identity, kept
    ASSERT_EQ(output(), std::optional<OutputStyle>(identityOutputStyle()));
    const int before = changes;
    choose(rows, L10n::outputRotation(), 0);
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(rows.outputStatus().text().isEmpty());
}

TEST_F(InspectorDecoration, BuiltinStylesReplaceOnlyTheFrame) {
    MarkupInspector& rows = decorationInspector();
    choose(rows, L10n::outputRotation(), 1);
    choose(rows, L10n::uiBuiltinStyles(), 3);
    ASSERT_TRUE(output() && output()->frame);
    EXPECT_EQ(output()->frame->background, OutputFrame::Background::gradient);
    EXPECT_EQ(output()->transform.rotation, OutputTransform::Rotation::clockwise90);
    choose(rows, L10n::uiBuiltinStyles(), 1);
    ASSERT_TRUE(output());
    EXPECT_FALSE(output()->frame);
    EXPECT_EQ(output()->transform.rotation, OutputTransform::Rotation::clockwise90);
    choose(rows, L10n::outputRotation(), 0);
    choose(rows, L10n::uiBuiltinStyles(), 1);
    EXPECT_FALSE(output()); // the plain style is stored as none
}

TEST_F(InspectorDecoration, BackgroundChoicesKeepTheKindOrAskForAnImage) {
    MarkupInspector& rows = decorationInspector();
    toggle(rows, L10n::outputFrame());
    choose(rows, L10n::outputBackground(), 0);
    EXPECT_EQ(output()->frame->opacity, 0);
    EXPECT_EQ(output()->frame->background, OutputFrame::Background::solid);
    EXPECT_FALSE(rows.rowLabels().contains(L10n::outputBackgroundColor()));
    choose(rows, L10n::outputBackground(), 2);
    EXPECT_EQ(output()->frame->opacity, 1);
    EXPECT_TRUE(rows.rowLabels().contains(L10n::outputGradientColor()));
    const OutputStyle before = *output();
    choose(rows, L10n::outputBackground(), 3);
    EXPECT_EQ(backgroundRequests, 1);
    EXPECT_EQ(*output(), before);
}

TEST_F(InspectorDecoration, CanvasRowsBuildOnTheStoredStyle) {
    MarkupInspector& rows = decorationInspector();
    type(rows, L10n::markupCanvasOpacity(), "0.4");
    ASSERT_TRUE(edits().canvas);
    EXPECT_EQ(edits().canvas->opacity, 0.4);
    type(rows, L10n::markupCanvasOpacity(), "1.5");
    EXPECT_EQ(edits().canvas->opacity, 0.4);
    toggle(rows, L10n::markupCanvasBorder());
    EXPECT_TRUE(edits().canvas->border.enabled);
    EXPECT_EQ(edits().canvas->border.width, 1);
    EXPECT_EQ(edits().canvas->opacity, 0.4);
    EXPECT_TRUE(rows.rowLabels().contains(L10n::markupBorderRadius()));
    type(rows, L10n::markupBorderWidth(), "3");
    EXPECT_EQ(edits().canvas->border.width, 3);
    toggle(rows, L10n::markupCanvasBorder());
    EXPECT_FALSE(edits().canvas->border.enabled);
    EXPECT_EQ(edits().canvas->border.width, 3);
    EXPECT_FALSE(rows.rowLabels().contains(L10n::markupBorderRadius()));
}

} // namespace
} // namespace vistrel::testing
