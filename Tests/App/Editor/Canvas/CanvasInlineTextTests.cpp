#include "CanvasFixture.h"
#include "VistrelKit/Rendering/ImageRenderer.h"

#include "VistrelKit/Foundation/Json.h"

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
