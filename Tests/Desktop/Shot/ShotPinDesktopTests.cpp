#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotFrameView.h"
#include "App/Shot/ShotImageView.h"
#include "App/Shot/ShotScreens.h"
#include "App/Shot/ShotTestSupport.h"
#include "App/Shot/ShotToolbarView.h"
#include "Desktop/Support/DesktopProcess.h"
#include "Desktop/Support/X11TestDisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::ShotFixture;

void xdotool(const QStringList& arguments) {
    ASSERT_EQ(DesktopProcess::run("xdotool", arguments).exitCode, 0)
        << arguments.join(' ').toStdString();
}

QStringList at(QPoint point) {
    return {QString::number(point.x()), QString::number(point.y())};
}

void settle(int milliseconds = 150) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// A plain window of another kind that counts the clicks it gets.
class ClickRecorder final : public QWidget {
public:
    ClickRecorder() {
        setWindowTitle(QStringLiteral("Beneath"));
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(236, 240, 245));
        setPalette(colours);
    }
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// A capture whose picture shows what it is: a card with lines of text, so that its place and
// its translucency are plain to see.
std::shared_ptr<DocumentSession> cardSession(QSize size, const QString& title) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor(255, 214, 120));
    fill.setColorAt(1, QColor(240, 120, 90));
    painter.fillRect(image.rect(), fill);
    painter.setPen(QColor(60, 40, 30));
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(QRect(24, 18, size.width() - 48, 40), title);
    for (int line = 0; line < 5; ++line) {
        painter.fillRect(QRect(24, 72 + line * 26, size.width() / 2 + (line * 53) % 120, 10),
                         QColor(120, 60, 40, 150));
    }
    painter.end();
    const auto asset = ImageAsset::prepareCapture(image).value();
    return std::make_shared<DocumentSession>(asset, title);
}

// The screen as the user sees it, saved when VISTREL_SCREENSHOT_DIR names a folder.
void screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    settle(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
}

void paintDesktop() {
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    QImage desktop(size, QImage::Format_RGB32);
    QPainter painter(&desktop);
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, QColor(38, 70, 120));
    background.setColorAt(1, QColor(140, 90, 150));
    painter.fillRect(desktop.rect(), background);
    painter.end();
    testing::TestDisplay display;
    display.paintRoot(desktop);
}

// Presents a capture on the desktop's own screens and waits until its window is mapped.
ShotController* presentOnScreen(ShotFixture& fixture,
                                const std::shared_ptr<DocumentSession>& session, Rect region) {
    ShotController* shot = fixture.presentCapture(session, region);
    EXPECT_NE(shot, nullptr);
    EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return shot->panel()->isVisible(); }));
    settle();
    return shot;
}

QPoint imageCentre(const ShotController* shot) {
    return shot->imageView()->mapToGlobal(shot->imageView()->rect().center());
}

struct DesktopShots {
    DesktopShots() {
        fixture.workspace.reset();
        ShotWorkspaceServices services;
        services.store = fixture.store;
        services.rendering = fixture.rendering;
        services.pasteboard = fixture.pasteboard;
        services.pinPreferences = fixture.pins;
        services.defaults = fixture.defaults;
        services.dragRoot = fixture.folder.filePath(QStringLiteral("drags"));
        fixture.workspace = std::make_unique<ShotWorkspace>(std::move(services));
        fixture.workspace->onError = [this](const ShotError& error) {
            fixture.errors.push_back(error);
        };
    }
    ShotFixture fixture;
};

TEST(ShotPinDesktop, ClickThroughLetsARealClickReachTheWindowBeneath) {
    DesktopShots desktop;
    ClickRecorder beneath;
    beneath.setGeometry(150, 150, 700, 500);
    beneath.show();
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return beneath.isVisible(); }));
    settle();
    ShotController* shot =
        presentOnScreen(desktop.fixture, cardSession({360, 200}, QStringLiteral("Reference")),
                        ShotScreens::space().fromQt(QRectF(300, 300, 360, 200)));
    const QPoint centre = imageCentre(shot);
    ASSERT_TRUE(beneath.geometry().contains(centre));

    // Without click-through the shot takes the click itself.
    xdotool(QStringList{"mousemove"} + at(centre));
    xdotool({"click", "1"});
    settle();
    EXPECT_EQ(beneath.clicks, 0);

    shot->applyPinState({0.6, false, true}, true);
    settle();
    xdotool({"click", "1"});
    EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return beneath.clicks == 1; }));
    EXPECT_TRUE(shot->panel()->isVisible());
}

TEST(ShotPinDesktop, ALockedPinIgnoresARealDragAndAnUnlockedOneFollowsIt) {
    DesktopShots desktop;
    const Rect region = ShotScreens::space().fromQt(QRectF(400, 300, 360, 200));
    ShotController* shot =
        presentOnScreen(desktop.fixture, cardSession({360, 200}, QStringLiteral("Locked")), region);
    shot->applyPinState({1.0, true, false}, true);
    const QPoint from = imageCentre(shot);
    // One xdotool run for the whole drag: a drag-out runs its own event loop until the button
    // goes up, which a second run could not send while this process waited in it.
    const auto dragBy = [&](QPoint offset) {
        QStringList chain = QStringList{"mousemove"} + at(from) + QStringList{"mousedown", "1"};
        for (int step = 1; step <= 4; ++step) {
            chain += QStringList{"mousemove"} + at(from + offset * step / 4) +
                     QStringList{"sleep", "0.03"};
        }
        xdotool(chain + QStringList{"mouseup", "1"});
        settle();
    };
    dragBy({120, 80});
    EXPECT_EQ(shot->displayedImageFrame(), region);
    EXPECT_EQ(QRect(shot->imageView()->mapToGlobal(QPoint(0, 0)), shot->imageView()->size()),
              QRect(400, 300, 360, 200));

    shot->applyPinState({1.0, false, false}, true);
    dragBy({120, 80});
    EXPECT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return shot->imageView()->mapToGlobal(QPoint(0, 0)) == QPoint(520, 380); }));
}

TEST(ShotPinDesktop, PressingAndHoldingLiftsTheImageAndReleasingSettlesIt) {
    paintDesktop();
    DesktopShots desktop;
    const QRect resting(500, 300, 360, 200);
    ShotController* shot =
        presentOnScreen(desktop.fixture, cardSession(resting.size(), QStringLiteral("Hold me")),
                        ShotScreens::space().fromQt(QRectF(resting)));
    xdotool(QStringList{"mousemove"} + at(imageCentre(shot)) + QStringList{"mousedown", "1"});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] {
        return shot->imageView()->press().state() == ShotPressGesture::State::lifted &&
               !shot->imageView()->liftLayer().isAnimating();
    }));
    EXPECT_TRUE(shot->frameView()->decoration().isLifted());
    // 3 % larger about its centre, where it rests.
    const QRect lifted(shot->imageView()->mapToGlobal(QPoint(0, 0)), shot->imageView()->size());
    EXPECT_NEAR(lifted.width(), 360 * 1.03, 1);
    EXPECT_NEAR(lifted.center().x(), resting.center().x(), 1);
    EXPECT_NEAR(lifted.center().y(), resting.center().y(), 1);
    screenshot("shot-lifted");

    xdotool({"mouseup", "1"});
    EXPECT_TRUE(DesktopProcess::runEventsUntil([&] {
        return shot->imageView()->press().state() == ShotPressGesture::State::idle &&
               shot->imageView()->size() == resting.size();
    }));
    EXPECT_FALSE(shot->frameView()->decoration().isLifted());
    EXPECT_EQ(shot->displayedImageFrame(), ShotScreens::space().fromQt(QRectF(resting)));
}

TEST(ShotPinDesktop, ARememberedOpenedShotKeepsItsWidthAndFitsTheVisibleFrame) {
    DesktopShots desktop;
    const ShotScreen laptop{{0, 0, 1440, 900}, {0, 25, 1440, 875}, 1, 1};
    ShotWorkspaceServices services;
    services.store = desktop.fixture.store;
    services.rendering = desktop.fixture.rendering;
    services.pasteboard = desktop.fixture.pasteboard;
    services.defaults = desktop.fixture.defaults;
    services.screens = [laptop] { return std::vector<ShotScreen>{laptop}; };
    services.dragRoot = desktop.fixture.folder.filePath(QStringLiteral("drags"));
    desktop.fixture.workspace = std::make_unique<ShotWorkspace>(std::move(services));

    const auto session = desktop.fixture.session(2000, 1000);
    (void)desktop.fixture.defaults->set(ShotController::placementKey(session->document().id),
                                        ShotPlacement::placementValue({100, 200, 5000, 5000}));
    ShotWorkspace::Presentation presentation;
    presentation.origin = ShotWorkspace::Origin::opened;
    runUntilComplete(*desktop.fixture.workspace->present(session, presentation));
    ShotController* shot = desktop.fixture.workspace->shot(session->document().id);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return shot->panel()->isVisible(); }));
    // 1440 × 805 from the remembered origin, then the document's shape, held on screen.
    const Rect frame = shot->displayedImageFrame();
    EXPECT_EQ(frame.size, (Size{1440, 720}));
    EXPECT_TRUE(laptop.visibleFrame.insetBy(-0.5, -0.5).intersection(frame) == frame);
    EXPECT_EQ(shot->imageView()->size(), QSize(1440, 720));
}

TEST(ShotPinDesktop, ScreenshotsOfAShotAPinnedReferenceAndTheToolbar) {
    paintDesktop();
    DesktopShots desktop;
    ShotController* active =
        presentOnScreen(desktop.fixture, cardSession({420, 240}, QStringLiteral("Meeting notes")),
                        ShotScreens::space().fromQt(QRectF(160, 160, 420, 240)));
    ShotController* pinned = presentOnScreen(
        desktop.fixture, cardSession({360, 220}, QStringLiteral("Pinned reference")),
        ShotScreens::space().fromQt(QRectF(760, 200, 360, 220)));
    pinned->applyPinState({0.6, true, false}, true);
    desktop.fixture.workspace->activate(active->id());
    settle();
    EXPECT_TRUE(active->toolbar()->isVisible());
    EXPECT_FALSE(pinned->toolbar()->isVisible());
    screenshot("shot-window-and-pinned-reference");

    // The toolbar with the pointer over its drag button.
    const QWidget* drag = active->toolbar()->findChild<QWidget*>(QStringLiteral("shot.drag"));
    ASSERT_NE(drag, nullptr);
    xdotool(QStringList{"mousemove"} + at(drag->mapToGlobal(drag->rect().center())));
    screenshot("shot-toolbar-hover");

    // The pinned reference activated: its toolbar, the locked frame and its opacity.
    desktop.fixture.workspace->activate(pinned->id());
    settle();
    EXPECT_TRUE(pinned->toolbar()->isVisible());
    screenshot("shot-pinned-reference-active");
}

} // namespace
} // namespace vistrel
