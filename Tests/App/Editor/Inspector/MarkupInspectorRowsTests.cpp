#include "App/Editor/Inspector/InspectorFixture.h"
#include "App/Kit/LabelFit.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>
#include <QLayout>
#include <QScrollBar>

namespace vistrel::testing {
namespace {

using Scope = MarkupInspector::Scope;

QStringList textRows() {
    return {L10n::markupFontFamily(),        L10n::markupAlignment(),
            L10n::markupAutoWidth(),         L10n::markupTextBackground(),
            L10n::markupBackgroundColor(),   L10n::markupSecondaryColor(),
            L10n::markupBackgroundOpacity(), L10n::markupPadding(),
            L10n::markupCornerRadius(),      L10n::markupBorderWidth(),
            L10n::markupGlyphWidth()};
}

QStringList shadowRows() {
    return {L10n::markupShadow(),     L10n::markupShadowColor(),    L10n::markupShadowOpacity(),
            L10n::markupShadowBlur(), L10n::markupShadowDistance(), L10n::markupShadowAngle()};
}

class InspectorRows : public InspectorTest {};

TEST_F(InspectorRows, EachKindShowsItsRowsInOrder) {
    const struct {
        EditorTool tool;
        QStringList rows;
    } cases[] = {
        {EditorTool::arrow,
         QStringList{L10n::markupDash(), L10n::markupArrowhead(), L10n::markupOpacity()} +
             shadowRows()},
        {EditorTool::rectangle,
         {L10n::markupDash(), L10n::markupCornerRadius(), L10n::markupBackgroundOpacity(),
          L10n::markupSecondaryColor(), L10n::markupOpacity()}},
        {EditorTool::ellipse,
         {L10n::markupDash(), L10n::markupBackgroundOpacity(), L10n::markupSecondaryColor(),
          L10n::markupOpacity()}},
        {EditorTool::pen, {L10n::markupDash(), L10n::markupOpacity(), L10n::penSmoothing()}},
        {EditorTool::text, QStringList{L10n::markupOpacity()} + textRows() + shadowRows()},
        {EditorTool::highlight, {L10n::uiHighlightStyle()}},
        {EditorTool::line, {L10n::markupDash(), L10n::markupOpacity()}},
        {EditorTool::number,
         {L10n::markupOpacity(), L10n::markupNumberColor(), L10n::markupNumberValue(),
          L10n::markupNumberFormat(), L10n::markupShape()}},
        {EditorTool::magnifier,
         {L10n::markupShape(), L10n::markupLensSize(), L10n::markupMagnification(),
          L10n::markupBorderColor(), L10n::markupBorderWidth(), L10n::markupOpacity()}},
        {EditorTool::spotlight, {L10n::markupDimming()}},
        {EditorTool::curvedArrow,
         QStringList{L10n::markupDash(), L10n::markupArrowhead()} + shadowRows()},
        {EditorTool::callout, QStringList{L10n::markupDash()} + textRows() + shadowRows()},
        {EditorTool::select, {}},
    };
    for (const auto& c : cases) {
        canvas->setTool(c.tool);
        EXPECT_EQ(toolInspector().rowLabels(), c.rows)
            << EditorTools::localizedName(c.tool).toStdString();
    }
}

// Runs in English and, as AppTests.korean, in Korean.
TEST_F(InspectorRows, LabelsFitTheirFramesForEveryTool) {
    for (const EditorTool tool :
         {EditorTool::arrow, EditorTool::rectangle, EditorTool::text, EditorTool::number,
          EditorTool::magnifier, EditorTool::callout, EditorTool::crop, EditorTool::highlight}) {
        canvas->setTool(tool);
        MarkupInspector& rows = toolInspector();
        rows.show();
        EXPECT_EQ(testing::clippedLabels(rows), QStringList())
            << EditorTools::localizedName(tool).toStdString();
    }
    MarkupInspector& decoration = decorationInspector();
    toggle(decoration, L10n::outputFrame());
    decoration.show();
    EXPECT_EQ(testing::clippedLabels(decoration), QStringList());
}

TEST_F(InspectorRows, QuickPropertiesAndRedactionStyleDecideTheirRows) {
    canvas->setTool(EditorTool::magnifier);
    EXPECT_EQ(
        toolInspector(false).rowLabels(),
        (QStringList{L10n::markupBorderColor(), L10n::markupBorderWidth(), L10n::markupOpacity()}));
    canvas->setTool(EditorTool::redact);
    canvas->settings().redactionStyle = RedactionStyle::mosaic;
    EXPECT_TRUE(toolInspector().rowLabels().isEmpty());
    canvas->settings().redactionStyle = RedactionStyle::blur;
    EXPECT_EQ(toolInspector().rowLabels(), QStringList{L10n::markupBlurRadius()});
}

TEST_F(InspectorRows, RowsAreALabelAndAControlInTwoColumns) {
    canvas->setTool(EditorTool::text);
    MarkupInspector& text = toolInspector();
    text.resize(text.sizeHint());
    text.show();
    QApplication::processEvents();
    ASSERT_FALSE(text.rows().empty());
    for (QWidget* row : text.rows()) {
        ASSERT_EQ(row->layout()->count(), 2);
        auto* label = qobject_cast<QLabel*>(row->layout()->itemAt(0)->widget());
        QWidget* control = row->layout()->itemAt(1)->widget();
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_EQ(control->accessibleName(), label->text());
        EXPECT_EQ(label->width(), MarkupInspector::labelWidth);
        EXPECT_EQ(control->width(), MarkupInspector::controlWidth);
        EXPECT_TRUE(row->rect().contains(control->geometry())) << label->text().toStdString();
        EXPECT_EQ(row->size(), QSize(MarkupInspector::rowWidth, MarkupInspector::rowHeight));
    }
    // 18 rows: 36 a row plus 32 is 680, above the cap; the column is 38 a row plus 32.
    EXPECT_EQ(text.sizeHint(), QSize(356, 570));
    EXPECT_EQ(text.contentHeight(), 38 * 18 + 32);
    canvas->setTool(EditorTool::select);
    EXPECT_EQ(toolInspector().sizeHint(), QSize(356, 32));
}

TEST_F(InspectorRows, TheScrollBarShowsOnlyWhileTheRowsDoNotFit) {
    for (const auto& [tool, scrolls] :
         {std::pair{EditorTool::line, false}, std::pair{EditorTool::arrow, false},
          std::pair{EditorTool::text, true}}) {
        canvas->setTool(tool);
        MarkupInspector& rows = toolInspector();
        rows.resize(rows.sizeHint());
        rows.show();
        QApplication::processEvents();
        EXPECT_EQ(rows.verticalScrollBar()->isVisible(), scrolls)
            << EditorTools::localizedName(tool).toStdString();
        rows.hide();
    }
}

TEST_F(InspectorRows, ANumberFieldAppliesNumbersInRangeAndRestoresTheLastAcceptedOtherwise) {
    canvas->setTool(EditorTool::arrow);
    MarkupInspector& rows = toolInspector();
    type(rows, L10n::markupShadowBlur(), "17");
    EXPECT_EQ(canvas->settings().currentAppearance.shadow.blur, 17);
    QLineEdit* blur = field(rows, L10n::markupShadowBlur());
    EXPECT_TRUE(blur->accessibleDescription().isEmpty());
    for (const char* refused : {"nan", "inf", "257", " 12", "", "1,5", "12px"}) {
        type(rows, L10n::markupShadowBlur(), refused);
        EXPECT_EQ(canvas->settings().currentAppearance.shadow.blur, 17) << refused;
        EXPECT_EQ(blur->text(), "17") << refused;
        EXPECT_EQ(blur->accessibleDescription(), L10n::markupInvalidValue());
    }
    // Both bounds are inside the range.
    type(rows, L10n::markupShadowBlur(), "256");
    EXPECT_EQ(canvas->settings().currentAppearance.shadow.blur, 256);
    type(rows, L10n::markupShadowOpacity(), "1e0");
    EXPECT_EQ(canvas->settings().currentAppearance.shadow.opacity, 1);
}

TEST_F(InspectorRows, AColourFieldTakesSixHexDigitsWithSignsAndSpacesAround) {
    canvas->setTool(EditorTool::arrow);
    MarkupInspector& rows = toolInspector();
    for (const char* accepted : {"#123456", "123456", "  123456 ", "##123456#"}) {
        type(rows, L10n::markupShadowColor(), accepted);
        EXPECT_EQ(canvas->settings().currentAppearance.shadow.color.hexRGB(), "#123456")
            << accepted;
        EXPECT_EQ(field(rows, L10n::markupShadowColor())->text(), "#123456") << accepted;
    }
    type(rows, L10n::markupShadowColor(), "  #00ff7f");
    EXPECT_EQ(field(rows, L10n::markupShadowColor())->text(), "#00FF7F");
    for (const char* refused : {"invalid", "#12345", "#1234567", "12 456"}) {
        type(rows, L10n::markupShadowColor(), refused);
        EXPECT_EQ(canvas->settings().currentAppearance.shadow.color.hexRGB(), "#00FF7F") << refused;
        EXPECT_EQ(field(rows, L10n::markupShadowColor())->text(), "#00FF7F") << refused;
        EXPECT_EQ(field(rows, L10n::markupShadowColor())->accessibleDescription(),
                  L10n::markupInvalidColor());
    }
}

TEST_F(InspectorRows, EditingARowChangesExactlyThatFieldOfTheSelectionInOneUndoStep) {
    const Annotation box = addBox(100, 100, 200, 120);
    ASSERT_TRUE(canvas->selectObjects({box.id}));
    MarkupInspector& rows = toolInspector();
    ASSERT_TRUE(rows.rowLabels().contains(L10n::markupCornerRadius()));
    const int before = changes;
    type(rows, L10n::markupCornerRadius(), "14");
    ASSERT_EQ(annotations().size(), 1u);
    Annotation expected = box;
    expected.appearance.cornerRadius = 14;
    Annotation changed = annotations().front();
    EXPECT_EQ(changed.appearance.cornerRadius, 14);
    // Nothing else of the box moved.
    changed.appearance = expected.appearance;
    EXPECT_EQ(changed.points, box.points);
    EXPECT_EQ(changed.color, box.color);
    EXPECT_EQ(changes, before + 1);
    session->undo();
    EXPECT_EQ(annotations().front().appearance.cornerRadius, box.appearance.cornerRadius);
}

TEST_F(InspectorRows, MenusApplyTheChosenValueAndOpenOnTheCurrentOne) {
    canvas->setTool(EditorTool::arrow);
    MarkupInspector& rows = toolInspector();
    auto* dash = qobject_cast<KeyboardPopUpButton*>(rows.rowControl(L10n::markupDash()));
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->count(), 3);
    EXPECT_EQ(dash->currentIndex(), 0);
    choose(rows, L10n::markupDash(), 1);
    EXPECT_EQ(canvas->settings().currentAppearance.dash, StrokeDash::dashed);
    auto* again =
        qobject_cast<KeyboardPopUpButton*>(toolInspector().rowControl(L10n::markupDash()));
    EXPECT_EQ(again->currentIndex(), 1);
}

TEST_F(InspectorRows, NumberValueTruncatesAndPenSmoothingZeroClearsIt) {
    canvas->setTool(EditorTool::number);
    MarkupInspector& badge = toolInspector();
    type(badge, L10n::markupNumberValue(), "2.7");
    EXPECT_EQ(canvas->settings().currentAppearance.numberValue, 2);
    EXPECT_EQ(field(badge, L10n::markupNumberValue())->text(), "2.7");
    type(badge, L10n::markupNumberValue(), "4000");
    EXPECT_EQ(canvas->settings().currentAppearance.numberValue, 2);
    EXPECT_EQ(field(badge, L10n::markupNumberColor())->text(), "#FFFFFF");

    canvas->setTool(EditorTool::pen);
    MarkupInspector& pen = toolInspector();
    EXPECT_EQ(field(pen, L10n::penSmoothing())->text(), "0");
    type(pen, L10n::penSmoothing(), "0.5");
    EXPECT_EQ(canvas->settings().currentAppearance.penSmoothing, 0.5);
    type(pen, L10n::penSmoothing(), "0");
    EXPECT_EQ(canvas->settings().currentAppearance.penSmoothing, std::nullopt);
}

TEST_F(InspectorRows, TheCustomCropRatioSetsTheCropFromTheImageWidth) {
    session = makeSession(1600, 1200);
    SetUp();
    canvas->setTool(EditorTool::crop);
    MarkupInspector& crop = toolInspector();
    ASSERT_TRUE(crop.rowLabels().contains(L10n::markupCustomRatio()));
    type(crop, L10n::markupCustomRatio(), "2");
    ASSERT_TRUE(edits().crop.has_value());
    EXPECT_EQ(*edits().crop, (PixelRect{0, 0, 1600, 800}));
}

TEST_F(InspectorRows, ARebuildDuringAControlsOwnHandlerKeepsThatControlAlive) {
    MarkupInspector& decoration = decorationInspector();
    QWidget* before = decoration.rowControl(L10n::outputFrame());
    const QPointer<QWidget> alive(before);
    toggle(decoration, L10n::outputFrame());
    // The handler rebuilt the rows; the old control goes only at the next turn of the loop.
    EXPECT_TRUE(alive);
    EXPECT_NE(decoration.rowControl(L10n::outputFrame()), before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

} // namespace
} // namespace vistrel::testing
