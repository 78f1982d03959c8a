#include "App/Editor/Window/EditorFixture.h"
#include "App/Sound/FeedbackRecording.h"

#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace vistrel {
namespace {

using testing::EditorControllerTests;
using testing::FakeOwner;
using testing::FeedbackRecording;

TEST_F(EditorControllerTests, DoneFinishesOnceAndTheCloseButtonIsDone) {
    FakeOwner& owner = makeOwner({1280, 720});
    auto controller = editor(owner);
    controller->show(false);
    controller->done();
    controller->done();
    EXPECT_EQ(owner.finished, 1);
    EXPECT_FALSE(controller->window()->isVisible());

    FakeOwner& other = makeOwner({400, 300});
    auto second = editor(other);
    second->show(false);
    second->window()->close();
    EXPECT_EQ(other.finished, 1);
}

TEST_F(EditorControllerTests, ARefusingHostKeepsTheEditorOpen) {
    FakeOwner& owner = makeOwner({400, 300});
    owner.allowFinish = false;
    auto controller = editor(owner);
    controller->show(false);
    controller->done();
    EXPECT_EQ(owner.finished, 0);
    EXPECT_FALSE(controller->isCompleting());
    owner.allowFinish = true;
    controller->done();
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(EditorControllerTests, AGuideStepCancelsOnCloseAndAppliesWithCtrlS) {
    FakeOwner& step = makeOwner({400, 300}, true);
    auto controller = editor(step);
    EXPECT_EQ(controller->toolBar().copyButton(), nullptr);
    EXPECT_NE(controller->toolBar().cancelButton(), nullptr);
    controller->show(false);
    QApplication::setActiveWindow(controller->window());
    press(*controller, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(step.finished, 1);
    EXPECT_TRUE(step.saves.empty());

    FakeOwner& cancelled = makeOwner({400, 300}, true);
    auto other = editor(cancelled);
    other->show(false);
    other->window()->close();
    EXPECT_EQ(cancelled.cancelled, 1);
    EXPECT_EQ(cancelled.finished, 0);
}

TEST_F(EditorControllerTests, ToolStripHasEveryToolButEllipseAndADividerBeforeCrop) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    const auto& buttons = controller->toolBar().toolButtons();
    EXPECT_EQ(buttons.size(), 13u);
    EXPECT_FALSE(buttons.contains(EditorTool::ellipse));
    EXPECT_EQ(controller->toolBar().variantButtons().size(), 3u);
    EXPECT_EQ(buttons.at(EditorTool::crop)->objectName(), "editor.tool.crop");
}

TEST_F(EditorControllerTests, TheRedactButtonNamesTheRedactionItDraws) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    const auto& buttons = controller->toolBar().toolButtons();
    QComboBox* mode = controller->contextBar().redactionMode();
    // The mode list runs mosaic, blur, solid.
    const struct {
        int index;
        QString mode;
    } cases[] = {
        {1, L10n::markupBlur()}, {0, L10n::redactionMosaic()}, {2, L10n::redactionSolid()}};
    for (const auto& c : cases) {
        mode->setCurrentIndex(c.index);
        emit mode->activated(c.index);
        const QString expected = c.mode + QStringLiteral(" \u00B7 ") +
                                 EditorTools::localizedName(EditorTool::redact) +
                                 QStringLiteral(" X");
        EXPECT_EQ(buttons.at(EditorTool::redact)->toolTip(), expected);
        EXPECT_EQ(buttons.at(EditorTool::redact)->accessibleName(), expected);
    }
}

TEST_F(EditorControllerTests, VariantButtonsRememberTheLastVariant) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->canvas().setTool(EditorTool::ellipse);
    ChromeButton* rectangle = controller->toolBar().toolButtons().at(EditorTool::rectangle);
    EXPECT_TRUE(rectangle->isSelected());
    controller->canvas().setTool(EditorTool::pen);
    EXPECT_FALSE(rectangle->isSelected());
    rectangle->click();
    EXPECT_EQ(controller->canvas().tool(), EditorTool::ellipse);
    EXPECT_EQ(owner.lastTool, EditorTool::ellipse);
}

TEST_F(EditorControllerTests, ChoosingAToolClicksOnceHoweverOftenItIsChosen) {
    FeedbackRecording feedback;
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    for (const EditorTool tool : {EditorTool::pen, EditorTool::pen, EditorTool::arrow}) {
        feedback.advance(1);
        controller->canvas().setTool(tool);
        feedback.settle();
    }
    const std::vector<FeedbackPlaybackRequest> played = feedback.played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].volume, 0.12f);
    EXPECT_EQ(ProductFeedback::submittedRequestCount(), 2);
}

TEST_F(EditorControllerTests, TabWalksEveryVisibleControlOnceAndWraps) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->show(false);
    QApplication::setActiveWindow(controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    controller->canvas().setFocus();
    std::vector<QWidget*> visited;
    for (int step = 0; step < 60; ++step) {
        press(*controller, Qt::Key_Tab);
        QWidget* focus = controller->window()->focusWidget();
        if (focus == &controller->canvas())
            break;
        visited.push_back(focus);
    }
    EXPECT_EQ(controller->window()->focusWidget(), &controller->canvas());
    const std::set<QWidget*> distinct(visited.begin(), visited.end());
    EXPECT_EQ(distinct.size(), visited.size());
    EXPECT_GT(visited.size(), 15u);
    EXPECT_TRUE(distinct.contains(controller->toolBar().moreToolsButton()));
    EXPECT_TRUE(distinct.contains(controller->toolBar().doneButton()));
}

TEST_F(EditorControllerTests, ZoomMenuChoicesAndFitStayWithinTheLimits) {
    FakeOwner& owner = makeOwner({4000, 3000});
    owner.frame = Rect(0, 0, 400, 300);
    auto controller = editor(owner);
    controller->show(false);
    EXPECT_DOUBLE_EQ(controller->inheritedZoom(), 0.1);
    EXPECT_DOUBLE_EQ(controller->canvas().zoom(), 0.1);
    controller->zoomAction(4);
    EXPECT_DOUBLE_EQ(controller->canvas().zoom(), 2.0);
    controller->zoomAction(0);
    EXPECT_DOUBLE_EQ(controller->canvas().zoom(), 0.1);
    controller->zoomAction(1);
    EXPECT_TRUE(controller->isFitMode());
    const QSize content = controller->scrollArea().viewport()->size();
    EXPECT_NEAR(controller->canvas().zoom(),
                std::min((content.width() - 56) / 4000.0, (content.height() - 56) / 3000.0), 1e-9);
    controller->window()->resize(controller->window()->width() + 200,
                                 controller->window()->height());
    QApplication::processEvents();
    const QSize wider = controller->scrollArea().viewport()->size();
    EXPECT_NEAR(controller->canvas().zoom(),
                std::min((wider.width() - 56) / 4000.0, (wider.height() - 56) / 3000.0), 1e-9);

    FakeOwner& small = makeOwner({200, 100});
    auto fitted = editor(small);
    fitted->show(false);
    fitted->zoomAction(1);
    EXPECT_DOUBLE_EQ(fitted->canvas().zoom(), 1.0); // fitting never enlarges
}

// The source pixel at the middle of the scroll view.
QPointF middleOfTheView(EditorController& controller) {
    QWidget* viewport = controller.scrollArea().viewport();
    const QPointF inCanvas =
        controller.canvas().mapFrom(viewport, QRectF(viewport->rect()).center());
    return controller.canvas().sourceRect(QRectF(inCanvas, QSizeF(0, 0))).topLeft();
}

TEST_F(EditorControllerTests, OpensCentredOnTheOutputAndZoomingKeepsTheMiddle) {
    FakeOwner& owner = makeOwner({4000, 3000});
    EditState cropped = owner.session()->document().edits;
    cropped.crop = PixelRect{2400, 1600, 1000, 800};
    ASSERT_TRUE(owner.session()->commit(cropped));
    owner.frame = Rect(0, 0, 500, 400); // half a point a pixel
    auto controller = editor(owner);
    controller->show(false);
    QApplication::processEvents();
    // Scrolling goes by whole points: at half a point a pixel that is two pixels.
    const QPointF centre(2900, 2000);
    const double tolerance = 3;
    EXPECT_NEAR(middleOfTheView(*controller).x(), centre.x(), tolerance);
    EXPECT_NEAR(middleOfTheView(*controller).y(), centre.y(), tolerance);
    for (const int index : {4, 3, 2, 0, 4, 0}) {
        SCOPED_TRACE(index);
        controller->zoomAction(index);
        QApplication::processEvents();
        EXPECT_NEAR(middleOfTheView(*controller).x(), centre.x(), tolerance);
        EXPECT_NEAR(middleOfTheView(*controller).y(), centre.y(), tolerance);
    }
    EXPECT_DOUBLE_EQ(controller->canvas().zoom(), 0.5);

    // Smaller than the view, the shot stays in the middle while the window is resized.
    FakeOwner& small = makeOwner({400, 300});
    small.frame = Rect(0, 0, 400, 300);
    auto second = editor(small);
    second->show(false);
    for (const QSize grown : {QSize(0, 0), QSize(180, 90)}) {
        second->window()->resize(second->window()->size() + grown);
        QApplication::processEvents();
        EXPECT_NEAR(middleOfTheView(*second).x(), 200, 1);
        EXPECT_NEAR(middleOfTheView(*second).y(), 150, 1);
    }
}

TEST_F(EditorControllerTests, ACropAtAnEdgeOfTheImageOpensCentredAndReportsItsShownFrame) {
    const struct {
        PixelRect crop;
        QPointF centre;
    } cases[] = {{{3600, 2700, 400, 300}, {3800, 2850}}, {{0, 0, 400, 300}, {200, 150}}};
    for (const auto& [crop, centre] : cases) {
        SCOPED_TRACE(centre.x());
        FakeOwner& owner = makeOwner({4000, 3000});
        EditState cropped = owner.session()->document().edits;
        cropped.crop = crop;
        ASSERT_TRUE(owner.session()->commit(cropped));
        owner.frame = Rect(0, 0, 200, 150); // half a point a pixel
        auto controller = editor(owner);
        controller->show(false);
        QApplication::processEvents();
        EXPECT_NEAR(middleOfTheView(*controller).x(), centre.x(), 3);
        EXPECT_NEAR(middleOfTheView(*controller).y(), centre.y(), 3);

        // The output shows at the size the shot showed it, in the middle of the view.
        const std::optional<Rect> shown = controller->displayedOutputFrame();
        ASSERT_TRUE(shown);
        EXPECT_DOUBLE_EQ(shown->width(), 200);
        EXPECT_DOUBLE_EQ(shown->height(), 150);
        QWidget* viewport = controller->scrollArea().viewport();
        const QPointF middle = viewport->mapToGlobal(QRectF(viewport->rect()).center());
        const QRectF onScreen =
            ScreenSpace(QRectF(QGuiApplication::primaryScreen()->geometry())).toQt(*shown);
        EXPECT_NEAR(onScreen.center().x(), middle.x(), 1);
        EXPECT_NEAR(onScreen.center().y(), middle.y(), 1);

        // Growing the window keeps the output wholly in view: the range stays widened.
        controller->window()->resize(controller->window()->size() + QSize(120, 60));
        QApplication::processEvents();
        const QRectF output =
            controller->canvas().viewRect(QRectF(crop.x, crop.y, crop.width, crop.height));
        EXPECT_TRUE(
            QRectF(viewport->rect())
                .contains(QRectF(controller->canvas().mapTo(viewport, output.topLeft().toPoint()),
                                 output.size())))
            << "the output lies off the view";
    }

    // A canvas smaller than the view is held with its output in the middle.
    FakeOwner& small = makeOwner({400, 200});
    EditState cropped = small.session()->document().edits;
    cropped.crop = PixelRect{0, 0, 100, 100};
    ASSERT_TRUE(small.session()->commit(cropped));
    small.frame = Rect(0, 0, 100, 100);
    auto pinned = editor(small);
    pinned->show(false);
    for (const QSize grown : {QSize(0, 0), QSize(180, 90)}) {
        pinned->window()->resize(pinned->window()->size() + grown);
        QApplication::processEvents();
        EXPECT_NEAR(middleOfTheView(*pinned).x(), 50, 1);
        EXPECT_NEAR(middleOfTheView(*pinned).y(), 50, 1);
    }
}

TEST_F(EditorControllerTests, AShapeDrawnByHandEnablesUndoAndTheObjectsList) {
    FakeOwner& owner = makeOwner({640, 360});
    auto controller = editor(owner);
    EditorCanvas& canvas = controller->canvas();
    canvas.setTool(EditorTool::rectangle);
    EXPECT_FALSE(controller->toolBar().undoButton()->isEnabled());

    const auto send = [&canvas](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas.mapToGlobal(at), button, buttons, {});
        QApplication::sendEvent(&canvas, &event);
    };
    const QPoint centre = canvas.rect().center();
    send(QEvent::MouseButtonPress, centre - QPoint(40, 30), Qt::LeftButton);
    send(QEvent::MouseMove, centre, Qt::LeftButton);
    send(QEvent::MouseMove, centre + QPoint(40, 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre + QPoint(40, 30), Qt::NoButton);
    ASSERT_EQ(owner.session()->document().edits.annotations.size(), 1u);
    EXPECT_TRUE(controller->toolBar().undoButton()->isEnabled());
    EXPECT_TRUE(controller->toolBar().objectsButton()->isEnabled());

    controller->toolBar().undoButton()->click();
    EXPECT_TRUE(owner.session()->document().edits.annotations.empty());
    EXPECT_FALSE(controller->toolBar().undoButton()->isEnabled());
    EXPECT_TRUE(controller->toolBar().redoButton()->isEnabled());
}

TEST_F(EditorControllerTests, StatusShowsTheRenderedSize) {
    FakeOwner& owner = makeOwner({1280, 720});
    auto controller = editor(owner);
    EXPECT_EQ(controller->contextBar().status()->text(), QStringLiteral("1280 × 720 px"));
}

TEST_F(EditorControllerTests, CtrlShortcutsReachTheHost) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->show(false);
    QApplication::setActiveWindow(controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    controller->canvas().setFocus();
    press(*controller, Qt::Key_C, Qt::ControlModifier);
    press(*controller, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    press(*controller, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    press(*controller, Qt::Key_QuoteLeft, Qt::ControlModifier);
    EXPECT_EQ(owner.copies, (std::vector<std::optional<bool>>{std::nullopt, true}));
    EXPECT_EQ(owner.saves, std::vector<bool>{true});
    EXPECT_EQ(owner.cycles, std::vector<bool>{false});
    press(*controller, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(controller->canvas().tool(), EditorTool::crop);
    press(*controller, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(EditorControllerTests, CtrlCWithTheEyedropperCopiesTheSampleAndNeverTheShot) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->show(false);
    QApplication::setActiveWindow(controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    EditorCanvas& canvas = controller->canvas();
    canvas.setTool(EditorTool::eyedropper);
    canvas.setFocus();
    // No sample yet: nothing is copied, and the key is still the editor's.
    press(*controller, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(pasteboard.items().isEmpty());

    const QPointF middle = QRectF(canvas.rect()).center();
    QMouseEvent move(QEvent::MouseMove, middle, canvas.mapToGlobal(middle), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    runUntilComplete(canvas.waitForPixelSampler());
    ASSERT_TRUE(canvas.sampledPixel());
    press(*controller, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(pasteboard.items().size(), 1);
    EXPECT_EQ(pasteboard.items().front().string(), QStringLiteral("#FFFFFF"));
    EXPECT_TRUE(owner.copies.empty());
    EXPECT_EQ(owner.finished, 0);
}

TEST_F(EditorControllerTests, NothingReachesTheWindowWhileTheHostCloses) {
    FakeOwner& owner = makeOwner({400, 300});
    auto controller = editor(owner);
    controller->show(false);
    owner.closing = true;
    QApplication::setActiveWindow(controller->window());
    controller->canvas().setFocus();
    press(*controller, Qt::Key_C, Qt::ControlModifier);
    controller->done();
    EXPECT_TRUE(owner.copies.empty());
    EXPECT_EQ(owner.finished, 0);
}

} // namespace
} // namespace vistrel

namespace vistrel {
namespace {

// The editor over a picture, written to EditorGallery/ for a person to look at.
TEST_F(EditorControllerTests, RendersTheWindowForLooking) {
    FakeOwner& owner = makeOwner({900, 500});
    auto controller = editor(owner);
    controller->show(false);
    controller->canvas().setTool(EditorTool::arrow);
    QDir().mkpath("EditorGallery");
    QApplication::processEvents(); // the layouts settle on the next turn of the loop
    const QImage shot = controller->window()->grab().toImage();
    ASSERT_TRUE(shot.save("EditorGallery/editor-arrow.png"));
    controller->canvas().setTool(EditorTool::crop);
    QApplication::processEvents();
    ASSERT_TRUE(controller->window()->grab().toImage().save("EditorGallery/editor-crop.png"));
    EXPECT_GE(shot.width(), EditorController::minimumWindowSize.width());
}

} // namespace
} // namespace vistrel
