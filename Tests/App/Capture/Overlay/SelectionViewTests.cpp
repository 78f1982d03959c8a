#include "App/Capture/Overlay/CaptureToolbar.h"
#include "App/Capture/Overlay/SelectionBadgeView.h"
#include "App/Capture/Overlay/SelectionLoupeView.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Sound/FeedbackRecording.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace vistrel {
namespace {

using namespace std::chrono_literals;

QImage filledImage(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A view over a frozen image, shown on the offscreen platform, driven by synthetic events in
// Qt's widget space (y downward from the view's top).
class Overlay {
public:
    explicit Overlay(QImage image, Rect displayFrame = Rect(100, 50, 400, 300), double scale = 1,
                     std::vector<SelectionWindow> windows = {})
        : view(image, displayFrame, scale, std::nullopt, CaptureMode::region, std::move(windows),
               1000, {.clock = &clock}) {
        view.callbacks().finish = [this](const Rect& rect,
                                         const std::optional<SelectionWindow>& window) {
            finished.push_back(rect);
            finishedWindows.push_back(window);
        };
        view.callbacks().cancel = [this] { ++cancelled; };
        view.setLoupeEnabledOverride(false);
        view.show();
        QApplication::processEvents();
    }

    void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease || (type == QEvent::MouseMove && !pressed)
                ? Qt::NoButton
                : Qt::LeftButton;
        QMouseEvent event(type, at, view.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          modifiers);
        QApplication::sendEvent(&view, &event);
    }
    void press(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        pressed = true;
        mouse(QEvent::MouseButtonPress, at, modifiers);
    }
    void move(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, at, modifiers);
    }
    void release(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        pressed = false;
        mouse(QEvent::MouseButtonRelease, at, modifiers);
    }
    void drag(QPointF from, QPointF to) {
        press(from);
        move(to);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(&view, &release);
    }

    // The view and its badges as the screen would show them, at the given device pixel ratio.
    QImage rendered(double ratio = 1) {
        QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        view.render(&image);
        return image;
    }

    template <class T>
    T* child(const char* name) {
        return view.findChild<T*>(QString::fromLatin1(name));
    }

    ManualClock clock;
    SelectionView view;
    std::vector<Rect> finished;
    std::vector<std::optional<SelectionWindow>> finishedWindows;
    int cancelled = 0;
    bool pressed = false;
};

TEST(SelectionView, IgnoresAFrozenImageOfAnotherPixelSize) {
    SelectionView view({}, Rect(0, 0, 200, 100), 2, std::nullopt, CaptureMode::region, {}, 100);
    EXPECT_EQ(view.displayPixelSize(), (PixelSize{400, 200}));
    view.receive(filledImage(400, 199, Qt::white));
    EXPECT_TRUE(view.image().isNull());
    view.receive(filledImage(400, 200, Qt::white));
    EXPECT_FALSE(view.image().isNull());
}

TEST(SelectionView, ReleasingADragConfirmsTheDraggedRegionInScreenPoints) {
    Overlay overlay(filledImage(400, 300, Qt::white));
    overlay.drag({10, 20}, {110, 70});
    ASSERT_TRUE(overlay.finished.empty());
    overlay.release({110, 70});
    // View space is y upward: rows 20..70 from the top are y 230..280; the display starts at
    // (100, 50) on screen.
    ASSERT_EQ(overlay.finished.size(), 1u);
    EXPECT_EQ(overlay.finished[0], Rect(110, 280, 100, 50));
    EXPECT_FALSE(overlay.finishedWindows[0]);
}

TEST(SelectionView, WhileDraggingOnlyTheOutsideIsDimmed) {
    Overlay overlay(filledImage(400, 300, Qt::white));
    overlay.drag({100, 100}, {300, 250});
    const QImage image = overlay.rendered();
    // 0.32 black over white.
    EXPECT_NEAR(qRed(image.pixel(50, 50)), 255 * 0.68, 1.5);
    EXPECT_EQ(image.pixel(200, 150), qRgb(255, 255, 255));
    overlay.release({300, 250});
    // Confirmed at once without a palette; the dimming ends with the drag.
    EXPECT_EQ(overlay.finished.size(), 1u);
    EXPECT_EQ(overlay.rendered().pixel(50, 50), qRgb(255, 255, 255));
}

TEST(SelectionView, BorderIsOneDevicePixelAtScaleTwo) {
    Overlay overlay(filledImage(800, 600, QColor(100, 100, 100)), Rect(0, 0, 400, 300), 2);
    overlay.drag({100, 100}, {300, 250});
    const QImage image = overlay.rendered(2);
    // The border covers device column 200 only (0.5 point inside x = 100), at 0.82 white.
    const int row = 2 * 175;
    EXPECT_NEAR(qRed(image.pixel(200, row)), 100 + (255 - 100) * 0.82, 3);
    EXPECT_EQ(image.pixel(201, row), qRgb(100, 100, 100));
    EXPECT_EQ(image.pixel(204, row), qRgb(100, 100, 100));
}

TEST(SelectionView, ASelectionUnderOneDevicePixelDrawsAndConfirmsNothing) {
    Overlay overlay(filledImage(800, 600, QColor(100, 100, 100)), Rect(0, 0, 400, 300), 2);
    overlay.drag({100, 100}, {100.3, 200});
    ASSERT_TRUE(overlay.view.selection());
    EXPECT_TRUE(overlay.child<SelectionBadgeView>("capture.sizeBadge")->isHidden());
    const QImage image = overlay.rendered(2);
    for (int x = 196; x <= 204; ++x)
        EXPECT_NE(qRed(image.pixel(x, 300)), 255) << x;
    overlay.release({100.3, 200});
    EXPECT_TRUE(overlay.finished.empty());
    EXPECT_FALSE(overlay.view.selection());
}

TEST(SelectionView, SizeBadgeShowsThePixelSize) {
    Overlay overlay(filledImage(800, 600, Qt::white), Rect(0, 0, 400, 300), 2);
    overlay.drag({100, 100}, {300, 250});
    auto* badge = overlay.child<SelectionBadgeView>("capture.sizeBadge");
    ASSERT_FALSE(badge->isHidden());
    ASSERT_EQ(badge->content().runs.size(), 1);
    EXPECT_EQ(badge->content().runs[0].text, QStringLiteral("400 \u00D7 300 px"));
}

TEST(SelectionView, EscapeMidDragCancelsForGood) {
    Overlay overlay(filledImage(400, 300, Qt::white));
    overlay.drag({10, 10}, {100, 100});
    overlay.key(Qt::Key_Escape);
    EXPECT_EQ(overlay.cancelled, 1);
    EXPECT_TRUE(overlay.view.isCancelled());
    overlay.release({100, 100});
    overlay.drag({20, 20}, {200, 200});
    overlay.release({200, 200});
    overlay.key(Qt::Key_Return);
    EXPECT_TRUE(overlay.finished.empty());
    EXPECT_EQ(overlay.cancelled, 1);
}

struct SelectionClickCase {
    const char* name;
    bool cancelledFirst;
    int expectedClicks;
};

class SelectionViewClickTests : public ::testing::TestWithParam<SelectionClickCase> {};

TEST_P(SelectionViewClickTests, OnlyTheFirstPressOfAnOverlayClicks) {
    testing::FeedbackRecording feedback;
    Overlay overlay(filledImage(400, 300, Qt::white));
    if (GetParam().cancelledFirst)
        overlay.key(Qt::Key_Escape);
    for (int press = 0; press < 3; ++press) {
        // Well past the throttle, so only the overlay's own memory holds the repeats back.
        feedback.advance(1);
        // A click selects nothing, so the overlay stays open for the next press.
        overlay.press({10, 10});
        overlay.release({10, 10});
        feedback.settle();
    }
    EXPECT_TRUE(overlay.finished.empty());
    const std::vector<FeedbackPlaybackRequest> played = feedback.played();
    ASSERT_EQ(int(played.size()), GetParam().expectedClicks);
    if (!played.empty())
        EXPECT_EQ(played[0].volume, 0.23f);
}

INSTANTIATE_TEST_SUITE_P(Presses, SelectionViewClickTests,
                         ::testing::Values(SelectionClickCase{"Live", false, 1},
                                           SelectionClickCase{"Cancelled", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SelectionView, TabCyclesThroughThisDisplaysWindowsAndWraps) {
    // Window-list frames, y downward from the primary display's top (primary height 1000).
    const std::vector<SelectionWindow> windows{
        {1, Rect(120, 700, 50, 50), QStringLiteral("Front")},
        {2, Rect(2000, 700, 50, 50), QStringLiteral("Elsewhere")},
        {3, Rect(300, 650, 80, 80), QString()},
    };
    Overlay overlay(filledImage(400, 300, Qt::white), Rect(100, 50, 400, 300), 1, windows);
    const auto hovered = [&] { return overlay.view.hoveredWindow()->windowID; };
    overlay.key(Qt::Key_Tab);
    EXPECT_EQ(overlay.view.mode(), CaptureMode::window);
    EXPECT_EQ(hovered(), 1u);
    EXPECT_EQ(overlay.view.selection(), Rect(20, 200, 50, 50));
    overlay.key(Qt::Key_Tab);
    EXPECT_EQ(hovered(), 3u);
    overlay.key(Qt::Key_Tab);
    EXPECT_EQ(hovered(), 1u);
    overlay.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(hovered(), 3u);
    EXPECT_FALSE(overlay.view.accessibilityValue().isEmpty());
    overlay.key(Qt::Key_Return, Qt::AltModifier);
    ASSERT_EQ(overlay.finished.size(), 1u);
    EXPECT_EQ(overlay.finished[0], Rect(300, 650, 80, 80));
    EXPECT_EQ(overlay.finishedWindows[0]->windowID, 3u);
    EXPECT_TRUE(overlay.view.excludesWindowShadow());
}

TEST(SelectionView, ShiftTabWithNothingHoveredPicksTheBackmostWindow) {
    const std::vector<SelectionWindow> windows{{1, Rect(120, 700, 50, 50), {}},
                                               {2, Rect(200, 700, 50, 50), {}}};
    Overlay overlay(filledImage(400, 300, Qt::white), Rect(100, 50, 400, 300), 1, windows);
    overlay.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(overlay.view.hoveredWindow()->windowID, 2u);
}

TEST(SelectionView, TabBeforeTheWindowListArrivesIsReplayed) {
    SelectionView view({}, Rect(0, 0, 400, 300), 1, std::nullopt, CaptureMode::region, {}, 300);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&view, &tab);
    QApplication::sendEvent(&view, &tab);
    EXPECT_FALSE(view.hoveredWindow());
    view.receiveWindows({{1, Rect(10, 10, 50, 50), {}}, {2, Rect(100, 10, 50, 50), {}}});
    EXPECT_EQ(view.hoveredWindow()->windowID, 2u);
}

TEST(SelectionView, ArrowKeysMoveWithinTheDisplayAndResizeToOneDevicePixel) {
    Overlay overlay(filledImage(800, 600, Qt::white), Rect(0, 0, 400, 300), 2);
    // Without a selection the arrows start from a centred 400 by 300 region (the display's
    // size here).
    overlay.key(Qt::Key_Right);
    EXPECT_EQ(overlay.view.selection(), Rect(0, 0, 400, 300));
    overlay.key(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(overlay.view.selection(), Rect(0, 0, 390, 300));
    overlay.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(overlay.view.selection(), Rect(10, 0, 390, 300));
    overlay.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(overlay.view.selection(), Rect(10, 0, 390, 300));
    for (int step = 0; step < 40; ++step)
        overlay.key(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(overlay.view.selection(), Rect(10, 0, 0.5, 300));
    overlay.key(Qt::Key_Up);
    EXPECT_EQ(overlay.view.selection(), Rect(10, 0, 0.5, 300));
    overlay.key(Qt::Key_Return);
    ASSERT_EQ(overlay.finished.size(), 1u);
    EXPECT_EQ(overlay.finished[0], Rect(10, 0, 0.5, 300));
}

TEST(SelectionView, DisplayKeyConfirmsTheWholeDisplay) {
    Overlay overlay(filledImage(400, 300, Qt::white));
    overlay.key(Qt::Key_F);
    ASSERT_EQ(overlay.finished.size(), 1u);
    EXPECT_EQ(overlay.finished[0], Rect(100, 50, 400, 300));
}

TEST(SelectionView, SpaceTogglesWindowPickAndMovesADrag) {
    Overlay overlay(filledImage(400, 300, Qt::white));
    overlay.key(Qt::Key_Space);
    EXPECT_EQ(overlay.view.mode(), CaptureMode::window);
    overlay.key(Qt::Key_Space);
    EXPECT_EQ(overlay.view.mode(), CaptureMode::region);

    overlay.drag({10, 290}, {30, 270}); // view (10, 10) to (30, 30)
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&overlay.view, &space);
    overlay.move({50, 260});
    EXPECT_EQ(overlay.view.selection(), Rect(30, 20, 20, 20));
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&overlay.view, &spaceUp);
    overlay.move({60, 260});
    EXPECT_EQ(overlay.view.selection(), Rect(30, 20, 30, 20));
}

TEST(SelectionView, ToolbarWidthFollowsTheOfferedModes) {
    const struct {
        bool clips;
        bool regionOnly;
        int width;
    } cases[] = {{true, false, 232}, {false, false, 196}, {true, true, 124}};
    for (const auto& c : cases) {
        Overlay overlay(filledImage(400, 300, Qt::white));
        overlay.view.setClipsAllowed(c.clips);
        overlay.view.setRegionOnly(c.regionOnly);
        overlay.view.prepareChrome();
        auto* toolbar = overlay.child<CaptureToolbar>("capture.toolbar");
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->width(), c.width);
        EXPECT_EQ(toolbar->y(), 32);
    }
}

TEST(SelectionView, RecordingButtonTellsTheIntentOnce) {
    Overlay overlay(filledImage(400, 300, Qt::white));
    overlay.view.setClipsAllowed(true);
    overlay.view.prepareChrome();
    std::vector<bool> intents;
    overlay.view.callbacks().intentChanged = [&](bool recording) { intents.push_back(recording); };
    auto* recording = overlay.view.findChild<QAbstractButton*>(QStringLiteral("capture.mode.3"));
    recording->click();
    recording->click();
    EXPECT_EQ(intents, std::vector<bool>{true});
    EXPECT_TRUE(overlay.view.isClip());
    EXPECT_EQ(overlay.view.mode(), CaptureMode::region);
}

TEST(SelectionView, HoverLabelShowsAfterTheDwell) {
    Overlay overlay(filledImage(400, 300, Qt::white));
    overlay.view.prepareChrome();
    auto* toolbar = overlay.child<CaptureToolbar>("capture.toolbar");
    ASSERT_GT(toolbar->alpha(), 0);
    auto* label = overlay.child<SelectionBadgeView>("capture.hoverLabel");
    auto* window = overlay.view.findChild<QWidget*>(QStringLiteral("capture.mode.1"));
    const QPointF over = window->mapTo(&overlay.view, QPointF(17, 17));
    overlay.move(over);
    runUntil([&] { return overlay.clock.sleeperCount() == 1; });
    EXPECT_TRUE(label->isHidden());
    overlay.clock.advance(450ms);
    runUntil([&] { return !label->isHidden(); });
    ASSERT_EQ(label->content().runs.size(), 2); // the title and the Space hint
    // Above the bar does not fit (the bar is 32 points from the top): 8 points below it.
    EXPECT_EQ(label->y() + 1, toolbar->geometry().bottom() + 1 + 8);
    overlay.press(over + QPointF(0, 100));
    EXPECT_TRUE(label->isHidden());
}

TEST(SelectionView, LoupeReadsTheCentrePixelAndStaysOnScreen) {
    QImage image = filledImage(400, 300, Qt::black);
    image.setPixel(200, 150, qRgb(255, 255, 255));
    Overlay overlay(image, Rect(0, 0, 400, 300));
    overlay.view.setLoupeEnabledOverride(true);
    auto* loupe = overlay.child<SelectionLoupeView>("capture.loupe");
    overlay.move({200.5, 150.5});
    ASSERT_FALSE(loupe->isHidden());
    EXPECT_EQ(loupe->pixel(), (PixelPoint{200, 150}));
    EXPECT_EQ(loupe->hex(), QStringLiteral("#FFFFFF"));
    EXPECT_TRUE(loupe->hasDarkCentreFrame());

    overlay.move({20.5, 20.5});
    EXPECT_EQ(loupe->hex(), QStringLiteral("#000000"));
    EXPECT_FALSE(loupe->hasDarkCentreFrame());

    // Near the right edge it goes left of the pointer, near the bottom above it.
    overlay.move({390, 290});
    const Rect frame = loupe->loupeFrame();
    EXPECT_LE(frame.maxX(), 390 - 24);
    EXPECT_GE(frame.minY(), 10 + 24);

    overlay.key(Qt::Key_Z);
    EXPECT_TRUE(loupe->isHidden());
    overlay.key(Qt::Key_Z);
    overlay.move({100, 100});
    EXPECT_FALSE(loupe->isHidden());
}

TEST(SelectionView, ConfirmationBeforeTheImageWaitsForIt) {
    SelectionView view({}, Rect(0, 0, 400, 300), 1, std::nullopt, CaptureMode::display, {}, 300);
    int finished = 0;
    view.callbacks().finish = [&](const Rect&, const std::optional<SelectionWindow>&) {
        ++finished;
    };
    view.completeSelection();
    EXPECT_EQ(finished, 0);
    view.receive(filledImage(400, 300, Qt::white));
    EXPECT_EQ(finished, 1);
    view.reset();
    view.completeSelection();
    EXPECT_EQ(finished, 1);
}

TEST(SelectionView, RememberedRegionReturnsOnlyWhenItFits) {
    const struct {
        Rect remembered; // screen points
        std::optional<Rect> expected;
    } cases[] = {
        {Rect(150, 100, 50, 40), Rect(50, 50, 50, 40)},
        {Rect(450, 100, 100, 40), std::nullopt},
    };
    for (const auto& c : cases) {
        SelectionView view(filledImage(400, 300, Qt::white), Rect(100, 50, 400, 300), 1,
                           std::nullopt, CaptureMode::region, {}, 1000);
        view.callbacks().regionRestoration = [&](PixelSize size) -> std::optional<Rect> {
            EXPECT_EQ(size, (PixelSize{400, 300}));
            return c.remembered;
        };
        view.activateDisplay();
        view.deactivateDisplay();
        view.activateDisplay();
        EXPECT_EQ(view.selection(), c.expected);
    }
}

} // namespace
} // namespace vistrel

namespace vistrel {
namespace {

TEST(SelectionView, LoadingHelpShowsOnlyWhenTheImageIsLate) {
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late);
        ManualClock clock;
        SelectionView view({}, Rect(0, 0, 400, 300), 1, std::nullopt, CaptureMode::region, {}, 300,
                           {.clock = &clock});
        view.show();
        auto* help = view.findChild<SelectionBadgeView*>(QStringLiteral("capture.helpBadge"));
        view.overlayPresented();
        runUntil([&] { return clock.sleeperCount() == 1; });
        if (!late)
            view.receive(filledImage(400, 300, Qt::white));
        clock.advance(300ms);
        runUntil([&] { return clock.sleeperCount() == 0; });
        QApplication::processEvents();
        EXPECT_EQ(help->isHidden(), !late);
        if (late) {
            EXPECT_EQ(help->content().runs[0].text, L10n::captureLoadingHint());
            EXPECT_EQ(view.accessibilityValue(), L10n::captureLoading());
            view.receive(filledImage(400, 300, Qt::white));
            EXPECT_TRUE(help->isHidden());
        }
    }
}

TEST(SelectionView, IncreasedContrastThickensTheWindowHover) {
    for (const bool contrast : {false, true}) {
        SelectionView view(filledImage(400, 300, Qt::white), Rect(0, 0, 400, 300), 1, std::nullopt,
                           CaptureMode::window, {{1, Rect(100, 100, 100, 100), {}}}, 300,
                           {.appearance = {[=] { return contrast; }, [] { return false; }}});
        view.show();
        view.receiveWindows({{1, Rect(100, 100, 100, 100), {}}});
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(&view, &tab);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        // The accent border: one point wide, two with increased contrast; the fill inside.
        const QRgb inside = image.pixel(150, 150);
        EXPECT_EQ(image.pixel(101, 150) != inside, contrast);
        EXPECT_NE(image.pixel(100, 150), inside);
        EXPECT_NE(inside, qRgb(255, 255, 255));
    }
}

} // namespace
} // namespace vistrel

namespace vistrel {
namespace {

TEST(SelectionView, SelfCheckPreviewShowsTheWindowButtonsLabelInsideTheVisibleFrame) {
    ChromeEnvironment::shared().setInterfaceProhibited(true);
    SelectionView view(filledImage(400, 300, Qt::white), Rect(100, 50, 400, 300), 1, std::nullopt,
                       CaptureMode::region, {}, 1000);
    view.prepareChrome();
    view.show();
    QApplication::processEvents();
    view.previewWindowHoverLabel(Rect(100, 50, 400, 300));
    auto* label = view.findChild<SelectionBadgeView*>(QStringLiteral("capture.hoverLabel"));
    ASSERT_FALSE(label->isHidden());
    ASSERT_EQ(label->content().runs.size(), 2);
    EXPECT_EQ(label->content().runs[0].text, L10n::paletteWindow());
    EXPECT_TRUE(QRect(0, 0, 400, 300).contains(label->geometry()));
    ChromeEnvironment::shared().setInterfaceProhibited(false);
}

} // namespace
} // namespace vistrel
