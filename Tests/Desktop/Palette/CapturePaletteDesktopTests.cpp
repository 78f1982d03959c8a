#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/CapturePalettePopover.h"
#include "App/Palette/PaletteFixture.h"
#include "Desktop/Support/DesktopProcess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Mode = CapturePalette::Mode;

// Stands in for the selection overlay: it hosts the bar and counts the keys that reach it.
class Host final : public QWidget {
public:
    Host() {
        setGeometry(200, 500, 900, 120);
        setStyleSheet(QStringLiteral("background: #2b3340"));
    }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

struct PaletteOnScreen {
    PaletteOnScreen() {
        palette.controller->show(false);
        bar = palette.controller->makeBar({}, &host);
        bar->move(40, 34);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return host.isVisible(); }));
        settle();
    }

    void settle() {
        QGuiApplication::sync();
        QApplication::processEvents();
        QGuiApplication::sync();
        QApplication::processEvents();
    }

    void xdotool(const QStringList& arguments) {
        ASSERT_EQ(DesktopProcess::run("xdotool", arguments).exitCode, 0);
        settle();
    }

    void clickOptions() {
        const QPoint centre =
            bar->optionsButton()->mapToGlobal(bar->optionsButton()->rect().center());
        xdotool(
            {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
    }

    void screenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        settle();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, 150, 100, 1000, 560)
            .save(folder + "/" + name + ".png");
    }

    testing::PaletteFixture palette;
    Host host;
    CapturePaletteBar* bar = nullptr;
};

TEST(CapturePaletteDesktop, TheBarIsItsButtonsWideAndPopoversFitTheirMode) {
    PaletteOnScreen screen;
    EXPECT_EQ(screen.bar->width(), 407 + screen.bar->optionsButton()->width());
    struct Case {
        Mode mode;
        int height;
    };
    for (const Case& c :
         {Case{Mode::allDisplays, 70}, Case{Mode::region, 132}, Case{Mode::window, 164},
          Case{Mode::recordDisplay, 292}, Case{Mode::recordRegion, 354}}) {
        CapturePalette::Configuration configuration;
        configuration.mode = c.mode;
        screen.palette.controller->configure(configuration);
        screen.clickOptions();
        ASSERT_TRUE(DesktopProcess::runEventsUntil(
            [&] { return screen.bar->popover() && screen.bar->popover()->isVisible(); }));
        EXPECT_EQ(screen.bar->popover()->height(), c.height) << int(c.mode);
        // The recording check boxes widen the popover to fit their texts.
        if (c.mode == Mode::recordDisplay || c.mode == Mode::recordRegion)
            EXPECT_GE(screen.bar->popover()->width(), 280);
        else
            EXPECT_EQ(screen.bar->popover()->width(), 280);
        if (c.mode == Mode::recordRegion)
            screen.screenshot(QStringLiteral("palette-record-region"));
        screen.clickOptions();
        ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return !screen.bar->popover(); }));
    }
    screen.palette.controller->configure({});
    screen.screenshot(QStringLiteral("palette-bar"));
}

TEST(CapturePaletteDesktop, EscapeInThePopoverCancelsOnceAndStopsThere) {
    PaletteOnScreen screen;
    screen.clickOptions();
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return screen.bar->popover() && screen.bar->popover()->isVisible(); }));
    screen.xdotool({"key", "Escape"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return !screen.palette.calls.empty(); }));
    EXPECT_EQ(screen.palette.calls, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(screen.host.keys, 0);
    EXPECT_EQ(screen.bar->popover(), nullptr);
    // The monitor went with the popover: the host hears the next Escape.
    screen.host.activateWindow();
    screen.settle();
    screen.xdotool({"key", "Escape"});
    EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return screen.host.keys == 1; }));
    EXPECT_EQ(screen.palette.calls.size(), 1u);
}

} // namespace
} // namespace vistrel
