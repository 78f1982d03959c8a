// The scrolling capture as a person runs it under a window manager: the command, a dragged
// area over another program's window, wheel clicks in that window, the progress bar beside
// it, Done or Cancel clicked without taking the focus from that window, and the stitched
// image stored as a shot.

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/ScrollCapture/ScrollCaptureController.h"
#include "App/ScrollCapture/ScrollCapturePanel.h"
#include "App/Shell/ScrollCaptureBridge.h"
#include "Desktop/App/RunningApplication.h"
#include "Helpers/ScrolledPage.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Phase = ScrollCaptureController::Phase;

QString xdotoolOutput(const QStringList& arguments) {
    return QString::fromUtf8(
               DesktopProcess::run(QStringLiteral("xdotool"), arguments).standardOutput)
        .trimmed();
}

// Where the window manager put a window's content, in root coordinates.
QRect windowGeometry(const QString& window) {
    QRect geometry;
    for (const QString& line :
         xdotoolOutput({"getwindowgeometry", "--shell", window}).split('\n')) {
        const QStringList pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            geometry.moveLeft(value);
        else if (pair[0] == "Y")
            geometry.moveTop(value);
        else if (pair[0] == "WIDTH")
            geometry.setWidth(value);
        else if (pair[0] == "HEIGHT")
            geometry.setHeight(value);
    }
    return geometry;
}

class ScrollCaptureDesktopTests : public RunningApplication {
protected:
    ScrollCaptureDesktopTests() {
        windowManager.start(QStringLiteral("openbox"), {});
        windowManager.waitForStarted();
    }
    ~ScrollCaptureDesktopTests() override {
        fixture.kill();
        fixture.waitForFinished();
        windowManager.terminate();
        windowManager.waitForFinished();
    }

    ScrollCaptureController* controller() const {
        auto* bridge = static_cast<ScrollCaptureBridge*>(delegate->scrollCapture());
        return bridge ? bridge->controller() : nullptr;
    }

    // Starts the other program and waits until its window shows and has the focus.
    bool showFixture(const QRect& geometry) {
        fixture.start(QStringLiteral(VISTREL_SCROLL_FIXTURE),
                      {QString::number(geometry.x()), QString::number(geometry.y()),
                       QString::number(geometry.width()), QString::number(geometry.height())});
        if (!fixture.waitForStarted())
            return false;
        const bool shown = eventually([&] {
            fixtureWindow = xdotoolOutput({"search", "--onlyvisible", "--pid",
                                           QString::number(fixture.processId())})
                                .section('\n', 0, 0);
            return !fixtureWindow.isEmpty() &&
                   windowGeometry(fixtureWindow).size() == geometry.size();
        });
        // The window manager may still be taking the window over: focus it until it stays.
        return shown && eventually([&] {
                   focusFixture();
                   return focusedWindow() == fixtureWindow;
               });
    }
    void focusFixture() { xdotool({"windowfocus", "--sync", fixtureWindow}); }
    QString focusedWindow() const { return xdotoolOutput({"getwindowfocus"}); }

    // The scrolling-capture command and a drag over `area`; the bar once a frame is stitched.
    ScrollCapturePanel* startOver(const QRect& area) {
        delegate->captureScroll();
        if (!eventually([&] { return keyOverlay() && !keyOverlay()->image().isNull(); }))
            return nullptr;
        drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
        if (!eventually([&] { return controller() && controller()->acceptedFrames() > 0; }))
            return nullptr;
        return controller()->panel();
    }

    // One wheel click down over the window, and the stitched image grown by it.
    bool scrollOnce(QPoint over) {
        const std::int64_t height = controller()->outputSize().height;
        xdotool({"mousemove", "--sync", QString::number(over.x()), QString::number(over.y())});
        xdotool({"click", "5"});
        return eventually(
            [&] { return controller()->outputSize().height == height + ScrolledPage::wheelRows; });
    }

    QImage storedImageOfShownShot() {
        ShotController* shot = shownShot();
        if (!shot)
            return {};
        const QUuid id = shot->id();
        if (!eventually([&] { return stored(id).has_value(); }))
            return {};
        return *stored(id)->asset()->image();
    }

    QProcess windowManager;
    QProcess fixture;
    QString fixtureWindow;
};

TEST_F(ScrollCaptureDesktopTests, WheelClicksStitchEveryRowOnceAndDoneKeepsTheFocus) {
    ASSERT_TRUE(showFixture(QRect(300, 120, 800, 700)));
    const QRect area = windowGeometry(fixtureWindow);
    ScrollCapturePanel* bar = startOver(area);
    ASSERT_NE(bar, nullptr) << alerts.join('\n').toStdString();
    EXPECT_FALSE(bar->frameGeometry().intersects(area)) << "the bar keeps clear of the grabs";

    constexpr int clicks = 6;
    for (int click = 0; click < clicks; ++click)
        ASSERT_TRUE(scrollOnce(area.center())) << "click " << click;
    keepScreenshot(QStringLiteral("ScrollCapture-running.png"));

    ASSERT_TRUE(eventually([&] {
        focusFixture();
        return focusedWindow() == fixtureWindow;
    }));
    ASSERT_TRUE(eventually([&] { return bar->finishButton()->isEnabled(); }));
    // Where the focus is once the click has been taken; the new shot takes it later.
    QString focusAfterDone;
    controller()->onStateChange = [&](Phase phase) {
        if (phase == Phase::finishing)
            focusAfterDone = focusedWindow();
    };
    click(globalCentre(*bar->finishButton()));
    const QImage image = storedImageOfShownShot();
    EXPECT_EQ(focusAfterDone, fixtureWindow) << "Done never takes the focus";
    EXPECT_EQ(controller()->phase(), Phase::completed);
    const int viewRows = area.height() - ScrolledPage::toolBarRows - ScrolledPage::statusBarRows;
    EXPECT_TRUE(samePixels(
        image, ScrolledPage::stitched(area.width(), viewRows, clicks * ScrolledPage::wheelRows)))
        << image.width() << "x" << image.height();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

} // namespace
} // namespace vistrel
