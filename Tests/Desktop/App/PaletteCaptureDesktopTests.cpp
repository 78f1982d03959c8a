// The capture palette in the running application, driven as a person drives it: its command
// shows the bar over the selection overlay, a mode or a delay chosen in the bar decides the
// capture, and the new shot arrives with its effect; a delay counts down in its own bar.

#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Palette/CaptureArrivalEffect.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/CapturePaletteController.h"
#include "App/Palette/CapturePalettePopover.h"
#include "App/Shot/ShotCapturePresentation.h"
#include "App/Shot/ShotFrameView.h"
#include "Desktop/App/RunningApplication.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Mode = CapturePalette::Mode;

class PaletteCaptureDesktopTests : public RunningApplication {
protected:
    // The palette's command from the main menu; the bar once it shows over the overlay.
    CapturePaletteBar* openPalette() {
        QAction* command =
            delegate->mainMenu()->findChild<QAction*>(QStringLiteral("showCapturePalette"));
        if (!command)
            return nullptr;
        command->trigger();
        CapturePaletteBar* bar = nullptr;
        eventually([&] {
            SelectionView* overlay = keyOverlay();
            bar = overlay && !overlay->image().isNull() ? overlay->findChild<CapturePaletteBar*>()
                                                        : nullptr;
            return bar && bar->isVisible();
        });
        return bar;
    }

    std::optional<CapturePalette::Configuration> remembered() const {
        const auto data =
            defaults->data(QString::fromLatin1(CapturePaletteController::defaultsKey));
        if (!data)
            return std::nullopt;
        return CapturePalette::Configuration::restored(data);
    }

    static QWidget* countdownBar() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() &&
                window->findChild<QLabel*>(QStringLiteral("capture.delay.remaining")))
                return window;
        return nullptr;
    }
};

TEST_F(PaletteCaptureDesktopTests, AModeClickedInTheBarDecidesTheCaptureAndTheShotArrives) {
    CapturePaletteBar* bar = openPalette();
    ASSERT_NE(bar, nullptr);
    // The recorder and the scrolling capture are there: every mode is offered.
    for (std::size_t index = 0; index < CapturePaletteBar::barModes.size(); ++index)
        EXPECT_TRUE(bar->modeButtons()[index]->isEnabled())
            << int(CapturePaletteBar::barModes[index]);
    keepScreenshot(QStringLiteral("Palette-bar-over-overlay.png"));

    click(globalCentre(*bar->modeButtons()[0]));
    ASSERT_TRUE(eventually([&] { return keyOverlay()->mode() == CaptureMode::display; }));
    ASSERT_TRUE(remembered());
    EXPECT_EQ(remembered()->mode, Mode::allDisplays);

    click(globalCentre(*bar->primaryButton()));
    ShotController* shot = shownShot();
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    EXPECT_TRUE(samePixels(*shot->session()->snapshot().asset()->image(), picture));
    CaptureArrivalEffect* arrival = shot->capturePresentation().arrival();
    ASSERT_TRUE(eventually([&] { return arrival->isRunning(); }, 2'000));
    // The ring draws itself in with the effect, and rests once it is over.
    EXPECT_TRUE(shot->frameView()->decoration().ring().isAnimating());
    keepScreenshot(QStringLiteral("Palette-arrival.png"), 0);
    ASSERT_TRUE(eventually([&] { return !arrival->isRunning(); }, 3'000));
    EXPECT_FALSE(shot->frameView()->decoration().ring().isAnimating());
    EXPECT_FALSE(capture().isWorking());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    // A palette that was confirmed opens again.
    shot->close();
    ASSERT_NE(openPalette(), nullptr);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return !capture().isWorking(); }));
    EXPECT_NE(openPalette(), nullptr) << "an overlay closed by Escape leaves the palette closed";
    xdotool({"key", "Escape"});
    EXPECT_TRUE(eventually([&] { return !capture().isWorking(); }));
}

TEST_F(PaletteCaptureDesktopTests, ADrawnRegionIsEditedByItsHandleAndTheButtonTakesExactlyIt) {
    CapturePaletteBar* bar = openPalette();
    ASSERT_NE(bar, nullptr);
    click(globalCentre(*bar->modeButtons()[2]));
    ASSERT_TRUE(eventually([&] { return remembered() && remembered()->mode == Mode::region; }));
    drag({300, 200}, {700, 500});
    ASSERT_TRUE(eventually([&] { return keyOverlay()->selection() == Rect(300, 580, 400, 300); }));
    // Nothing is captured yet: the region waits with its handles.
    EXPECT_TRUE(capture().isWorking());
    EXPECT_EQ(workspace().active(), nullptr);
    // The bottom-right handle, dragged.
    drag({700, 500}, {900, 600});
    ASSERT_TRUE(eventually([&] { return keyOverlay()->selection() == Rect(300, 480, 600, 400); }));
    keepScreenshot(QStringLiteral("Palette-edited-region.png"));
    click(globalCentre(*bar->primaryButton()));
    ShotController* shot = shownShot();
    ASSERT_NE(shot, nullptr) << alerts.join('\n').toStdString();
    EXPECT_TRUE(samePixels(*shot->session()->snapshot().asset()->image(),
                           picture.copy(300, 200, 600, 400)));
    shot->close();

    // Escape after drawing stores nothing.
    ASSERT_NE(openPalette(), nullptr);
    drag({300, 200}, {700, 500});
    ASSERT_TRUE(eventually([&] { return keyOverlay()->selection() == Rect(300, 580, 400, 300); }));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return !capture().isWorking(); }));
    EXPECT_EQ(workspace().active(), nullptr);
}

TEST_F(PaletteCaptureDesktopTests, AFiveSecondDelayChosenInTheOptionsCountsDownInItsBar) {
    CapturePaletteBar* bar = openPalette();
    ASSERT_NE(bar, nullptr);
    click(globalCentre(*bar->optionsButton()));
    ASSERT_TRUE(eventually([&] { return bar->popover() && bar->popover()->isVisible(); }));
    QComboBox* timer = nullptr;
    for (QComboBox* box : bar->popover()->findChildren<QComboBox*>())
        if (box->accessibleName() == L10n::paletteTimer())
            timer = box;
    ASSERT_NE(timer, nullptr);
    click(globalCentre(*timer));
    QAbstractItemView* list = timer->view();
    ASSERT_TRUE(eventually([&] { return list->isVisible(); }));
    const QRect fiveSeconds = list->visualRect(timer->model()->index(1, 0));
    click(list->viewport()->mapToGlobal(fiveSeconds.center()));
    ASSERT_TRUE(eventually(
        [&] { return remembered() && remembered()->delay == CapturePalette::Delay::fiveSeconds; }));
    click(globalCentre(*bar->optionsButton()));
    ASSERT_TRUE(eventually([&] { return !bar->popover(); }));

    // The drawn region stays editable; the capture button takes it.
    drag({400, 300}, {720, 540});
    click(globalCentre(*bar->primaryButton()));
    ASSERT_TRUE(eventually([&] { return countdownBar() != nullptr; }));
    QLabel* remaining =
        countdownBar()->findChild<QLabel*>(QStringLiteral("capture.delay.remaining"));
    EXPECT_TRUE(remaining->text().contains(QLatin1Char('5')) ||
                remaining->text().contains(QLatin1Char('4')))
        << remaining->text().toStdString();
    // Centred above the bottom of the screen under the pointer.
    const QRect shown = countdownBar()->geometry();
    EXPECT_NEAR(shown.x() + shown.width() / 2.0, 960, 1);
    EXPECT_GT(shown.top(), 900);
    keepScreenshot(QStringLiteral("Palette-countdown.png"));

    ShotController* shot = nullptr;
    ASSERT_TRUE(eventually(
        [&] {
            shot = workspace().active();
            return shot && shot->panel()->isVisible();
        },
        15'000))
        << alerts.join('\n').toStdString();
    EXPECT_EQ(countdownBar(), nullptr);
    // Fresh pixels after the delay, with no countdown bar in them.
    EXPECT_TRUE(samePixels(*shot->session()->snapshot().asset()->image(),
                           picture.copy(400, 300, 320, 240)));
}

} // namespace
} // namespace vistrel
