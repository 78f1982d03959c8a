#include "App/Editor/Canvas/InlineTextView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "CanvasFixture.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Rendering/ImageRenderer.h"

#include "VistrelKit/Foundation/Json.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>

namespace vistrel {
namespace {

class InlineTextTest : public testing::CanvasTest {
protected:
    void type(const QString& text) {
        ASSERT_TRUE(canvas->textView());
        QTest::keyClicks(canvas->textView(), text);
    }
    void compose(const QString& preedit, const QString& commit = {}) {
        QInputMethodEvent event(preedit, {});
        if (!commit.isEmpty())
            event.setCommitString(commit);
        QApplication::sendEvent(canvas->textView(), &event);
    }
};

TEST_F(InlineTextTest, AnEmptyNewBoxLeavesNothing) {
    canvas->setTool(EditorTool::text);
    click({100, 100});
    ASSERT_TRUE(canvas->isEditingText());
    click({300, 300});
    EXPECT_FALSE(canvas->isEditingText());
    EXPECT_TRUE(annotations().empty());
    EXPECT_EQ(changes, 0);
}

TEST_F(InlineTextTest, FinishedTextIsOneStepAndLeavesTheSelectToolWithItSelected) {
    canvas->setTool(EditorTool::text);
    click({100, 100});
    type("Hello");
    ASSERT_TRUE(canvas->completeTextEditing());
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(annotations()[0].text, "Hello");
    EXPECT_EQ(annotations()[0].points.front(), (PixelPoint{100, 100}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(canvas->tool(), EditorTool::select);
    EXPECT_EQ(canvas->selectedAnnotationIDs(), QSet{annotations()[0].id});
    canvas->undo();
    EXPECT_TRUE(annotations().empty());
    canvas->redo();
    EXPECT_EQ(annotations()[0].text, "Hello");
}

TEST_F(InlineTextTest, AnUntouchedReEditLeavesTheSameBytes) {
    canvas->setTool(EditorTool::text);
    click({100, 100});
    type("Keep me");
    canvas->completeTextEditing();
    const auto stored = session->document().toJson().dump();
    const int before = changes;
    key(Qt::Key_Return);
    ASSERT_TRUE(canvas->isEditingText());
    EXPECT_TRUE(canvas->finishText());
    EXPECT_EQ(session->document().toJson().dump(), stored);
    EXPECT_EQ(changes, before);
}

TEST_F(InlineTextTest, KoreanCompositionIsRefusedUntilCommittedThenStored) {
    canvas->setTool(EditorTool::text);
    click({100, 100});
    compose(QStringLiteral("ㅎ"));
    compose(QStringLiteral("하"));
    ASSERT_TRUE(canvas->textView()->hasMarkedText());
    EXPECT_FALSE(canvas->finishText());
    EXPECT_TRUE(canvas->undoTextIfEditing(false));
    EXPECT_EQ(canvas->textUndoState(), std::pair(false, false));
    canvas->setTool(EditorTool::arrow);
    EXPECT_EQ(canvas->tool(), EditorTool::text);
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(annotations().empty());

    compose(QString(), QStringLiteral("한"));
    compose(QStringLiteral("ㄱ"));
    compose(QString(), QStringLiteral("글"));
    EXPECT_FALSE(canvas->textView()->hasMarkedText());
    ASSERT_TRUE(canvas->finishText());
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(annotations()[0].text, QStringLiteral("한글"));
}

TEST_F(InlineTextTest, TextToolReopensAnExistingTextAndBlankingRemovesIt) {
    canvas->setTool(EditorTool::text);
    click({100, 100});
    type("One");
    canvas->completeTextEditing();
    const QUuid id = annotations()[0].id;
    canvas->setTool(EditorTool::text);
    click({110, 110});
    ASSERT_TRUE(canvas->isEditingText());
    canvas->textView()->selectAll();
    type("  ");
    ASSERT_TRUE(canvas->finishText());
    EXPECT_TRUE(annotations().empty());
    canvas->undo();
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(annotations()[0].id, id);
}

TEST_F(InlineTextTest, EscapeInTheViewCancelsAndTypingUndoStaysInTheView) {
    canvas->setTool(EditorTool::text);
    click({100, 100});
    type("abc");
    canvas->undo();
    EXPECT_TRUE(canvas->isEditingText());
    EXPECT_EQ(changes, 0);
    QTest::keyClick(canvas->textView(), Qt::Key_Escape);
    EXPECT_FALSE(canvas->isEditingText());
    EXPECT_TRUE(annotations().empty());
}

TEST_F(InlineTextTest, NewCalloutHasItsTailAtThePress) {
    canvas->setTool(EditorTool::callout);
    click({200, 200});
    type("Note");
    ASSERT_TRUE(canvas->completeTextEditing());
    ASSERT_EQ(annotations().size(), 1u);
    const Annotation& callout = annotations()[0];
    EXPECT_EQ(callout.kind, AnnotationKind::callout);
    EXPECT_EQ(callout.points.front(), (PixelPoint{200, 200}));
    EXPECT_EQ(callout.points[1], (PixelPoint{240, 176}));
}

// The rows of a picture in which a glyph of the ink shows (strong red on anything lighter).
int inkHeight(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// Pixels of the grab that are the shadow's grey rather than the red ink.
int shadowPixels(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor colour = argb.pixelColor(x, y);
            // Grey: the accent-coloured frame of a focused view is no shadow.
            if (colour.alpha() > 60 && colour.red() < 90 && colour.green() < 90 &&
                colour.blue() < 90)
                ++count;
        }
    return count;
}

TEST_F(InlineTextTest, TheTypedTextCastsTheShadowOfItsStyle) {
    canvas->setTool(EditorTool::text);
    canvas->settings().fontSize = 40;
    canvas->settings().ink = InkColor::redInk;
    canvas->settings().currentAppearance.shadow.enabled = false;
    click(canvas->viewRect(QRectF(100, 100, 1, 1)).topLeft());
    type("HHHH");
    InlineTextView* view = canvas->textView();
    view->setCursorWidth(0);
    EXPECT_FALSE(view->textShadow());
    EXPECT_EQ(shadowPixels(view->grab().toImage()), 0);

    AnnotationAppearance shadowed = canvas->settings().currentAppearance;
    shadowed.shadow.enabled = true;
    shadowed.shadow.opacity = 1;
    shadowed.shadow.blur = 2;
    shadowed.shadow.distance = 6;
    canvas->setAppearance(shadowed);
    ASSERT_TRUE(view->textShadow());
    EXPECT_GT(shadowPixels(view->grab().toImage()), 100);

    // At twice the zoom the shadow reaches twice as far in the view.
    canvas->setZoom(2);
    ASSERT_TRUE(view->textShadow());
    EXPECT_DOUBLE_EQ(view->textShadow()->distance, 12);
    EXPECT_DOUBLE_EQ(view->textShadow()->blur, 4);
}

TEST_F(InlineTextTest, DoneAndCancelSitOnAFloatingBar) {
    canvas->setTool(EditorTool::text);
    click({100, 100});
    const auto* bar = canvas->findChild<InlineTextBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind(), ChromeSurfaceView::Kind::floatingBar);
    const ChromeButton* done = bar->doneButton();
    const ChromeButton* cancel = bar->cancelButton();
    EXPECT_TRUE(done->isPrimary());
    ASSERT_TRUE(done->caption());
    EXPECT_TRUE(done->caption()->startsWith(L10n::done()));
    EXPECT_FALSE(cancel->caption());
    // The caption, in the primary's bolder weight, ends inside the button.
    QFont primary;
    primary.setPixelSize(12);
    primary.setWeight(QFont::DemiBold);
    EXPECT_LE(30 + QFontMetricsF(primary).horizontalAdvance(*done->caption()), done->width());
    EXPECT_EQ(done->pos(), QPoint(4, 3));
    EXPECT_EQ(cancel->geometry(), QRect(done->geometry().right() + 3, 3, 34, 34));
    EXPECT_EQ(bar->size(), QSize(cancel->geometry().right() + 5, 40));
    // The text view keeps the keyboard: the bar's buttons take no focus.
    EXPECT_EQ(done->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(const_cast<ChromeButton*>(cancel), Qt::LeftButton);
    EXPECT_FALSE(canvas->isEditingText());
}

TEST_F(InlineTextTest, TheBoxShowsTextAtTheSizeItIsCommittedAt) {
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        session->commit(EditState{});
        canvas->setZoom(zoom);
        canvas->setTool(EditorTool::text);
        canvas->settings().fontSize = 40;
        canvas->settings().ink = InkColor::redInk;
        click(canvas->viewRect(QRectF(100, 100, 1, 1)).topLeft());
        type("HHHH");
        InlineTextView* view = canvas->textView();
        view->setCursorWidth(0);
        const int typed = inkHeight(view->grab().toImage());
        ASSERT_TRUE(canvas->completeTextEditing());
        const PixelSize size = session->document().pixelSize;
        const auto scaled = [zoom](std::int64_t side) { return std::int64_t(side * zoom); };
        const auto rendered = ImageRenderer::render(
            session->snapshot(), PixelSize{scaled(size.width), scaled(size.height)});
        ASSERT_TRUE(rendered);
        const int committed = inkHeight(*rendered);
        EXPECT_GT(committed, 20 * zoom);
        EXPECT_NEAR(typed, committed, 1);
    }
}

} // namespace
} // namespace vistrel
