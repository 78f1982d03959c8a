#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"

#include "Desktop/Support/DesktopProcess.h"

#include "VistrelKit/Foundation/ScreenSpace.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <gtest/gtest.h>

#include <memory>

namespace vistrel {
namespace {

// Every pixel of the display image tells where it came from, so a crop shows exactly which
// pixels it holds.
QImage patternImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256));
    }
    return image;
}

// A desktop to look at: a calm gradient with two windows on it.
QImage desktopImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, QColor(38, 70, 120));
    background.setColorAt(1, QColor(140, 90, 150));
    painter.fillRect(image.rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto window = [&](QRect frame, QColor body) {
        QPainterPath path;
        path.addRoundedRect(frame, 10, 10);
        painter.fillPath(path, body);
        painter.fillRect(QRect(frame.left(), frame.top() + 10, frame.width(), 22),
                         body.darker(115));
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(frame.adjusted(14, 12, 0, 0), QStringLiteral("Notes"));
        for (int line = 0; line < 8; ++line)
            painter.fillRect(QRect(frame.left() + 24, frame.top() + 60 + line * 26,
                                   frame.width() / 2 + (line * 37) % 160, 9),
                             QColor(170, 170, 175));
    };
    window(QRect(220, 180, 720, 480), QColor(246, 246, 248));
    window(QRect(1050, 320, 640, 420), QColor(236, 240, 245));
    return image;
}

class OverlayOnScreen {
public:
    explicit OverlayOnScreen(const QImage& frozen, std::vector<SelectionWindow> windows = {},
                             CaptureMode mode = CaptureMode::region) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const ScreenSpace space(screen->geometry());
        const Rect frame = space.fromQt(QRectF(screen->geometry()));
        panel = std::make_unique<SelectionPanel>(screen);
        view = new SelectionView(frozen, frame, screen->devicePixelRatio(), std::nullopt, mode,
                                 std::move(windows), screen->geometry().height());
        view->callbacks().finish = [this](const Rect& rect, const std::optional<SelectionWindow>&) {
            finished.push_back(rect);
        };
        view->callbacks().cancel = [this] { ++cancelled; };
        panel->setContentView(view);
        panel->makeKeyAndOrderFront();
        view->overlayPresented();
        view->activateDisplay();
        // As when the frozen image arrives.
        view->prepareChrome();
        EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return panel->isVisible(); }));
        settle();
    }

    // Lets the server and our event loop catch up with the input sent so far.
    void settle() {
        // A round trip through the server: everything sent before it has been delivered.
        QGuiApplication::sync();
        QApplication::processEvents();
        QGuiApplication::sync();
        QApplication::processEvents();
    }

    void xdotool(const QStringList& arguments) {
        ASSERT_EQ(DesktopProcess::run("xdotool", arguments).exitCode, 0);
        settle();
    }

    // The screen as the user sees it, saved when VISTREL_SCREENSHOT_DIR names a folder.
    void screenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // Fades take 0.12 s; the picture is taken after them.
        QElapsedTimer fades;
        fades.start();
        while (fades.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        settle();
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
    }

    std::unique_ptr<SelectionPanel> panel;
    SelectionView* view = nullptr;
    std::vector<Rect> finished;
    int cancelled = 0;
};

TEST(SelectionOverlayDesktop, DraggingARegionConfirmsExactlyTheDraggedPixels) {
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const QImage frozen = patternImage(size);
    OverlayOnScreen overlay(frozen);
    overlay.xdotool({"mousemove", "300", "200", "mousedown", "1"});
    overlay.xdotool({"mousemove", "400", "280", "mousemove", "500", "350"});
    overlay.xdotool({"mouseup", "1"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return !overlay.finished.empty(); }));
    ASSERT_EQ(overlay.finished.size(), 1u);
    const std::optional<PixelRect> pixels = DisplayGeometry::pixels(
        overlay.finished[0], overlay.view->displayFrame(), overlay.view->displayPixelSize());
    ASSERT_TRUE(pixels);
    const QRect cut(int(pixels->x), int(pixels->y), int(pixels->width), int(pixels->height));
    EXPECT_EQ(cut, QRect(300, 200, 200, 150));
    EXPECT_EQ(frozen.copy(cut), patternImage(size).copy(QRect(300, 200, 200, 150)));
}

TEST(SelectionOverlayDesktop, EscapeLeavesNothing) {
    OverlayOnScreen overlay(patternImage(QGuiApplication::primaryScreen()->geometry().size()));
    overlay.xdotool({"mousemove", "300", "200", "mousedown", "1", "mousemove", "420", "300"});
    overlay.xdotool({"key", "Escape"});
    overlay.xdotool({"mouseup", "1"});
    EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return overlay.cancelled == 1; }));
    overlay.xdotool({"key", "Return"});
    EXPECT_TRUE(overlay.finished.empty());
    EXPECT_TRUE(overlay.view->isCancelled());
}

TEST(SelectionOverlayDesktop, ScreenshotsOfRegionWindowToolbarAndLoupe) {
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const std::vector<SelectionWindow> windows{
        {11, Rect(220, 180, 720, 480), QStringLiteral("Notes")},
        {12, Rect(1050, 320, 640, 420), QStringLiteral("Notes")}};
    {
        OverlayOnScreen overlay(desktopImage(size), windows);
        overlay.view->setLoupeEnabledOverride(true);
        overlay.xdotool({"mousemove", "400", "300", "mousedown", "1"});
        overlay.xdotool({"mousemove", "700", "500", "mousemove", "860", "580"});
        overlay.screenshot("overlay-region-drag");
        overlay.xdotool({"mouseup", "1"});
        EXPECT_EQ(overlay.finished.size(), 1u);
    }
    {
        OverlayOnScreen overlay(desktopImage(size), windows);
        overlay.view->setLoupeEnabledOverride(true);
        overlay.xdotool({"mousemove", "1500", "900"});
        overlay.screenshot("overlay-loupe");
        // Over the window button of the toolbar until its label shows.
        const QRect button =
            overlay.view->findChild<QWidget*>(QStringLiteral("capture.mode.1"))->geometry();
        const QPoint centre = overlay.view->findChild<QWidget*>(QStringLiteral("capture.toolbar"))
                                  ->mapTo(overlay.view, button.center());
        overlay.xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
        overlay.xdotool({"sleep", "0.7"});
        overlay.screenshot("overlay-toolbar-hover");
        overlay.xdotool({"click", "1"});
        EXPECT_EQ(overlay.view->mode(), CaptureMode::window);
        const QPoint help = overlay.view->findChild<QWidget*>(QStringLiteral("capture.help"))
                                ->mapTo(overlay.view, QPoint(17, 17));
        overlay.xdotool(
            {"mousemove", QString::number(help.x()), QString::number(help.y()), "click", "1"});
        EXPECT_FALSE(
            overlay.view->findChild<QWidget*>(QStringLiteral("capture.helpBadge"))->isHidden());
        overlay.screenshot("overlay-help");
        overlay.xdotool({"mousemove", "1300", "500"});
        EXPECT_EQ(overlay.view->hoveredWindow()->windowID, 12u);
        overlay.screenshot("overlay-window-hover");
        overlay.xdotool({"key", "Escape"});
    }
}

} // namespace
} // namespace vistrel
