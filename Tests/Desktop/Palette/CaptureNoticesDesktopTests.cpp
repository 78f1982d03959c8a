#include "App/Palette/CaptureCountdownController.h"
#include "App/Palette/ClipboardCaptureConfirmation.h"
#include "Desktop/Support/DesktopProcess.h"
#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace std::chrono_literals;

// A focused window of another task, and the pointer where the test puts it.
struct Desk {
    Desk() {
        focused.setGeometry(100, 100, 400, 300);
        focused.show();
        focused.activateWindow();
        EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return focused.isActiveWindow(); }));
    }

    void pointAt(int x, int y) {
        ASSERT_EQ(
            DesktopProcess::run("xdotool", {"mousemove", QString::number(x), QString::number(y)})
                .exitCode,
            0);
        EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return QCursor::pos() == QPoint(x, y); }));
    }

    void settle() {
        QGuiApplication::sync();
        QApplication::processEvents();
    }

    void screenshot(const QString& name, const QRect& area) {
        const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        settle();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(folder + "/" + name + ".png");
    }

    QWidget focused;
};

TEST(CaptureNoticesDesktop, TheCountdownIsPlacedOnceAboveTheBottomOfThePointersScreen) {
    Desk desk;
    desk.pointAt(700, 300);
    CaptureCountdownController countdown;
    int cancels = 0;
    countdown.onCancel = [&] { ++cancels; };
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    for (int remaining = 10; remaining >= 1; --remaining) {
        countdown.update(remaining);
        desk.settle();
        if (remaining == 10) {
            ASSERT_TRUE(
                DesktopProcess::runEventsUntil([&] { return countdown.bar()->isVisible(); }));
            EXPECT_EQ(countdown.bar()->geometry(), QRect(visible.center().x() + 1 - 140,
                                                         visible.bottom() + 1 - 40 - 48, 280, 48));
            desk.screenshot(QStringLiteral("countdown"),
                            countdown.bar()->geometry().adjusted(-40, -40, 40, 20));
            // The user drags it aside; later reports leave it there.
            countdown.bar()->move(300, 200);
        }
        EXPECT_EQ(countdown.bar()->pos(), QPoint(300, 200));
        EXPECT_EQ(countdown.bar()
                      ->findChild<QLabel*>(QStringLiteral("capture.delay.remaining"))
                      ->text()
                      .contains(QString::number(remaining)),
                  true);
    }
    EXPECT_TRUE(desk.focused.isActiveWindow());
    countdown.bar()->findChild<QAbstractButton*>(QStringLiteral("capture.delay.cancel"))->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(countdown.bar()->isVisible());
    countdown.update(std::nullopt);
    EXPECT_FALSE(countdown.bar()->isVisible());
    // A new countdown is placed again.
    countdown.update(5);
    EXPECT_EQ(countdown.bar()->y(), visible.bottom() + 1 - 40 - 48);
    countdown.update(std::nullopt);
}

TEST(CaptureNoticesDesktop, TheCardSitsBelowRightOfThePointerAndLetsFocusBe) {
    Desk desk;
    desk.pointAt(600, 400);
    ManualClock clock;
    auto confirmation = std::make_unique<ClipboardCaptureConfirmation>(&clock);
    const ScreenSpace space(QGuiApplication::primaryScreen()->geometry());
    confirmation->show(space.fromQt(QPointF(QCursor::pos())));
    ASSERT_NE(confirmation->card(), nullptr);
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return confirmation->card()->isVisible(); }));
    EXPECT_EQ(confirmation->card()->geometry().topLeft(), QPoint(612, 408));
    EXPECT_GE(confirmation->card()->width(), 106);
    EXPECT_TRUE(confirmation->card()->windowFlags() & Qt::WindowTransparentForInput);
    desk.screenshot(QStringLiteral("clipboard-card"), QRect(560, 360, 220, 120));
    EXPECT_TRUE(desk.focused.isActiveWindow());

    // A second capture half a second later replaces the card, which then stays 0.9 s.
    clock.advance(500ms);
    desk.settle();
    confirmation->show(space.fromQt(QPointF(1910, 400)));
    QPointer<QWidget> second = confirmation->card();
    EXPECT_EQ(second->geometry().right() + 1, 1920);
    clock.advance(500ms);
    desk.settle();
    EXPECT_TRUE(second);
    clock.advance(400ms);
    runUntil([&] { return !second; });
    EXPECT_EQ(confirmation->card(), nullptr);
    // Its cancelled tasks leave the clock before the clock goes.
    confirmation.reset();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

TEST(CaptureNoticesDesktop, TheCardStaysInsideTheVisibleFrame) {
    const std::vector<std::pair<Rect, Rect>> screens = {
        {Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)},
        {Rect(1440, 0, 1280, 800), Rect(1440, 40, 1280, 760)}};
    using Card = ClipboardCaptureConfirmation;
    EXPECT_EQ(Card::frame({700, 500}, screens), Rect(712, 456, 106, 36));
    EXPECT_EQ(Card::frame({1430, 500}, screens).minX(), 1440 - 106);
    EXPECT_EQ(Card::frame({700, 10}, screens).minY(), 0);
    // In the menu bar, above the visible frame.
    EXPECT_EQ(Card::frame({700, 890}, screens).maxY(), 875);
    EXPECT_EQ(Card::frame({1500, 60}, screens).minY(), 40);
    EXPECT_EQ(Card::frame({5000, 5000}, screens), Rect(5012, 5000, 106, 36));
}

} // namespace
} // namespace vistrel
