#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotFrameView.h"
#include "App/Shot/ShotImageView.h"
#include "App/Shot/ShotTestSupport.h"
#include "App/Shot/ShotToolbarView.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::ShotFixture;
using State = ShotPressGesture::State;

const Rect region{100, 200, 300, 150};

// A shot whose press gesture runs on a clock the test moves, fed with mouse events in the
// image view's coordinates.
struct PressedShot {
    explicit PressedShot(ShotFixture& fixture)
        : shot(fixture.presentCapture(fixture.session(), region))
        , view(shot->imageView())
        , base(view->mapToGlobal(QPointF(0, 0))) {
        view->setGestureClock([this] { return now; });
        view->liftLayer().setClock([this] { return now; });
        shot->frameView()->decoration().setClock([this] { return now; });
    }

    // `at` is a point of the view where it first stood: a move that carries the window along
    // leaves the pointer's screen position as the user moves it.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF global = base + at;
        QMouseEvent event(type, at, at, global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          modifiers);
        QCoreApplication::sendEvent(view, &event);
    }
    void press(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }
    void drag(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        send(QEvent::MouseMove, at, Qt::LeftButton, modifiers);
    }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    // Lets the hold timer see the time the test has moved to.
    void hold(double seconds) {
        now += seconds;
        runUntil(
            [&] { return !view->press().holdDeadline() || *view->press().holdDeadline() > now; });
    }

    double now = 50;
    ShotController* shot;
    ShotImageView* view;
    QPointF base;
};

TEST(ShotImageView, HoldingStillLiftsTheImageAndItsFrameAndReleasingSettles) {
    ShotFixture fixture;
    PressedShot pressed(fixture);
    pressed.press({100, 60});
    EXPECT_EQ(pressed.view->press().state(), State::pressed);
    pressed.hold(0.25);
    EXPECT_EQ(pressed.view->press().state(), State::lifted);
    EXPECT_TRUE(pressed.shot->frameView()->decoration().isLifted());
    pressed.now += 0.2; // past the lift's animation
    EXPECT_DOUBLE_EQ(pressed.view->presentedScale(), 1.03);
    runUntil([&] { return !pressed.view->liftLayer().isAnimating(); });
    EXPECT_NEAR(pressed.view->width(), 300 * 1.03, 1);
    EXPECT_EQ(pressed.view->restingGeometry().size(), QSize(300, 150));

    pressed.release({100, 60});
    EXPECT_EQ(pressed.view->press().state(), State::idle);
    EXPECT_FALSE(pressed.shot->frameView()->decoration().isLifted());
    pressed.now += 0.2;
    EXPECT_DOUBLE_EQ(pressed.view->presentedScale(), 1.0);
    EXPECT_EQ(pressed.shot->displayedImageFrame(), region);
}

TEST(ShotImageView, APlainDragMovesTheWindowAndTheReleaseRemembersWhere) {
    ShotFixture fixture;
    PressedShot pressed(fixture);
    pressed.press({100, 60});
    pressed.drag({102, 61}); // under the move tolerance
    EXPECT_EQ(pressed.shot->displayedImageFrame(), region);
    pressed.drag({130, 80});
    EXPECT_EQ(pressed.view->press().state(), State::moving);
    pressed.drag({150, 100});
    // Qt's y grows downward, the screen's upward.
    EXPECT_EQ(pressed.shot->displayedImageFrame(), (Rect{150, 160, 300, 150}));
    pressed.hold(1);
    EXPECT_EQ(pressed.view->press().state(), State::moving); // a move never lifts
    pressed.release({150, 100});
    EXPECT_EQ(pressed.view->press().state(), State::idle);
    const auto remembered = ShotPlacement::rememberedFrame(
        fixture.defaults->value(ShotController::placementKey(pressed.shot->id())));
    ASSERT_TRUE(remembered);
    EXPECT_EQ(*remembered, (Rect{150, 160, 300, 150}));
}

TEST(ShotImageView, ALockedShotNeverMovesAndAPressInItsGripDoesNothing) {
    ShotFixture fixture;
    PressedShot pressed(fixture);
    pressed.shot->applyPinState({1.0, true, false}, false);
    pressed.press({290, 140}); // the grip
    EXPECT_EQ(pressed.view->press().state(), State::idle);
    pressed.drag({250, 100});
    pressed.release({250, 100});
    EXPECT_EQ(pressed.shot->displayedImageFrame(), region);

    pressed.press({100, 60});
    pressed.drag({101, 61});
    pressed.hold(0.25);
    EXPECT_EQ(pressed.view->press().state(), State::lifted); // a locked press may still lift
    pressed.release({101, 61});
    EXPECT_EQ(pressed.shot->displayedImageFrame(), region);
}

TEST(ShotImageView, TheGripResizesFromTheTopLeftCorner) {
    ShotFixture fixture;
    PressedShot pressed(fixture);
    pressed.press({290, 140});
    pressed.drag({350, 140});
    pressed.release({350, 140});
    const Rect frame = pressed.shot->displayedImageFrame();
    EXPECT_DOUBLE_EQ(frame.size.width, 360);
    EXPECT_DOUBLE_EQ(frame.minX(), region.minX());
    EXPECT_DOUBLE_EQ(frame.maxY(), region.maxY());
}

TEST(ShotImageView, EscapeDuringAPressSettlesTheLiftedImage) {
    ShotFixture fixture;
    PressedShot pressed(fixture);
    pressed.press({100, 60});
    pressed.hold(0.3);
    ASSERT_EQ(pressed.view->press().state(), State::lifted);
    QTest::keyClick(pressed.view, Qt::Key_Escape);
    EXPECT_EQ(pressed.view->press().state(), State::idle);
    EXPECT_FALSE(pressed.shot->frameView()->decoration().isLifted());
    EXPECT_EQ(fixture.workspace->activeID(), pressed.shot->id()); // only the press ended
}

TEST(ShotImageView, ACtrlDragStartsTheDragOutAndItsEndReturnsToRest) {
    ShotFixture fixture;
    PressedShot pressed(fixture);
    pressed.press({100, 60}, Qt::ControlModifier);
    EXPECT_FALSE(pressed.view->press().holdDeadline());
    // The offscreen platform ends a drag at once, refused.
    pressed.drag({103, 60}, Qt::ControlModifier);
    EXPECT_EQ(pressed.view->press().state(), State::idle);
    EXPECT_FALSE(pressed.shot->isExportingDrag());
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_TRUE(pressed.shot->panel()->isVisible()); // a refused drop closes nothing
    EXPECT_DOUBLE_EQ(pressed.shot->panel()->windowOpacity(), 1.0);
    const QDir drags(fixture.folder.filePath(QStringLiteral("drags")));
    EXPECT_EQ(drags.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST(ShotImageView, ADoubleClickOpensTheEditorInsteadOfAPress) {
    ShotFixture fixture;
    struct CountingEditors final : ShotEditors {
        std::unique_ptr<ShotEditor> makeEditor(ShotController&) override {
            ++made;
            return nullptr;
        }
        int made = 0;
    };
    auto editors = std::make_shared<CountingEditors>();
    ShotWorkspaceServices services;
    services.store = fixture.store;
    services.rendering = fixture.rendering;
    services.pasteboard = fixture.pasteboard;
    services.defaults = fixture.defaults;
    services.editors = editors;
    services.screens = [] {
        return std::vector<ShotScreen>{{ShotFixture::screenFrame, ShotFixture::screenFrame, 1, 1}};
    };
    services.dragRoot = fixture.folder.filePath(QStringLiteral("drags"));
    fixture.workspace = std::make_unique<ShotWorkspace>(std::move(services));
    PressedShot pressed(fixture);
    pressed.press({100, 60});
    pressed.release({100, 60});
    pressed.send(QEvent::MouseButtonDblClick, {100, 60}, Qt::LeftButton);
    EXPECT_EQ(editors->made, 1);
    EXPECT_EQ(pressed.view->press().state(), State::idle);
}

TEST(ShotImageView, TabCyclesTheImageAndTheEnabledToolbarButtonsOfTheActiveShot) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), region);
    std::vector<QWidget*> cycle{shot->imageView()};
    for (ShotToolbarButton* button : shot->toolbar()->buttons()) {
        if (button->isEnabled()) {
            cycle.push_back(button);
        }
    }
    ASSERT_LT(cycle.size(), shot->toolbar()->buttons().size() + 1); // one is disabled
    shot->panel()->activateWindow();
    shot->imageView()->setFocus();
    for (std::size_t step = 1; step <= cycle.size(); ++step) {
        shot->advanceFocus(false);
        EXPECT_EQ(shot->panel()->focusWidget(), cycle[step % cycle.size()]) << step;
    }
    shot->advanceFocus(true);
    EXPECT_EQ(shot->panel()->focusWidget(), cycle.back());

    for (ShotToolbarButton* button : shot->toolbar()->buttons()) {
        button->setEnabled(false);
    }
    shot->advanceFocus(false);
    EXPECT_EQ(shot->panel()->focusWidget(), shot->imageView());
    shot->advanceFocus(true);
    EXPECT_EQ(shot->panel()->focusWidget(), shot->imageView());
}

TEST(ShotImageView, TheTabKeyGoesThroughTheCycleOnlyOnTheActiveShot) {
    ShotFixture fixture;
    ShotController* first = fixture.presentCapture(fixture.session(), region);
    ShotController* second = fixture.presentCapture(fixture.session(), {600, 200, 300, 150});
    ASSERT_EQ(fixture.workspace->activeID(), second->id());
    second->imageView()->setFocus();
    QTest::keyClick(second->imageView(), Qt::Key_Tab);
    EXPECT_EQ(second->panel()->focusWidget(), second->toolbar()->buttons().front());
    QTest::keyClick(second->panel()->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(second->panel()->focusWidget(), second->imageView());

    // The inactive shot's Tab takes Qt's own chain: its hidden toolbar is skipped.
    first->imageView()->setFocus();
    QTest::keyClick(first->imageView(), Qt::Key_Tab);
    EXPECT_FALSE(first->toolbar()->isAncestorOf(first->panel()->focusWidget()));
}

QMimeData* files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.push_back(path.contains(u"://") ? QUrl(path) : QUrl::fromLocalFile(path));
    }
    data->setUrls(urls);
    return data;
}

TEST(ImageFileDropView, AcceptsExactlyOneLocalPngJpegOrTiff) {
    struct Case {
        QStringList paths;
        bool accepted;
    };
    const Case cases[] = {
        {{"/tmp/a.png"}, true},
        {{"/tmp/a.JPG"}, true},
        {{"/tmp/a.jpeg"}, true},
        {{"/tmp/a.tif"}, true},
        {{"/tmp/a.tiff"}, true},
        {{"/tmp/a.png", "/tmp/b.png"}, false},
        {{"/tmp/a.gif"}, false},
        {{"/tmp/a.heic"}, false},
        {{"/tmp/a.pdf"}, false},
        {{"/tmp/folder"}, false},
        {{"/tmp/notes.txt"}, false},
        {{"https://example.com/a.png"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QMimeData> data(files(c.paths));
        EXPECT_EQ(ImageFileDropView::imageURL(data.get()).has_value(), c.accepted)
            << c.paths.join(' ').toStdString();
    }
}

TEST(ImageFileDropView, ADroppedImageOpensThroughTheWorkspaceAndShotDragsAreRefused) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), region);
    std::vector<std::pair<QUrl, QWidget*>> dropped;
    fixture.workspace->onImageFileDrop = [&](const QUrl& file, QPointF, QWidget* window) {
        dropped.emplace_back(file, window);
    };
    ShotImageView* view = shot->imageView();
    const auto dragOver = [&](QMimeData* data) {
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        return enter.isAccepted();
    };
    const auto drop = [&](QMimeData* data) {
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
        return event.isAccepted();
    };

    const std::unique_ptr<QMimeData> image(files({"/tmp/picture.png"}));
    EXPECT_TRUE(dragOver(image.get()));
    EXPECT_TRUE(view->isDropHighlighted());
    EXPECT_TRUE(drop(image.get()));
    EXPECT_FALSE(view->isDropHighlighted());
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].first, QUrl::fromLocalFile("/tmp/picture.png"));
    EXPECT_EQ(dropped[0].second, shot->panel());

    // A drag-out of a shot window offers a PNG file too, but never lands on one.
    const std::unique_ptr<QMimeData> dragOut(files({"/tmp/drag/Shot.png"}));
    dragOut->setData(ImageFileDropView::shotDragFormat, {});
    EXPECT_FALSE(dragOver(dragOut.get()));
    EXPECT_FALSE(view->isDropHighlighted());
    EXPECT_FALSE(drop(dragOut.get()));
    EXPECT_EQ(dropped.size(), 1u);
}

TEST(ImageFileDropView, AViewWithoutACallbackRefusesEveryDrop) {
    ImageFileDropView view;
    const std::unique_ptr<QMimeData> image(files({"/tmp/picture.png"}));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, image.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(view.isDropHighlighted());
}

} // namespace
} // namespace vistrel
