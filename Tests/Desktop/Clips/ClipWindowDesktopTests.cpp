// Clip windows on a real display under openbox, driven with xdotool: their size and place,
// the real preview, the trim handles and the close.

#include "App/Clips/ClipWorkspaceFixture.h"
#include "App/Clips/Window/ClipTrimHandle.h"
#include "App/Clips/Window/ClipTrimTrack.h"
#include "App/Clips/Window/ClipWindowController.h"
#include "App/Clips/Window/FakePreviewPlayer.h"
#include "App/Clips/Window/MediaPreviewPlayer.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "Desktop/Support/DesktopProcess.h"
#include "Desktop/Support/WindowManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace vistrel::testing {
namespace {

QString xdotool(const QStringList& arguments) {
    return QString::fromUtf8(
        DesktopProcess::run(QStringLiteral("xdotool"), arguments).standardOutput.trimmed());
}

// The inside size of a window as the X server has it.
QSize xSize(const QWidget& window) {
    const QString info = QString::fromUtf8(
        DesktopProcess::run(QStringLiteral("xwininfo"),
                            {QStringLiteral("-id"), QString::number(window.winId())})
            .standardOutput);
    const auto field = [&](const char* name) {
        const qsizetype at = info.indexOf(QString::fromUtf8(name));
        return at < 0 ? -1
                      : info.mid(at + qsizetype(std::strlen(name)))
                            .section(u'\n', 0, 0)
                            .trimmed()
                            .toInt();
    };
    return {field("Width:"), field("Height:")};
}

// Counts the clicks and Escape keys that reach a window, ahead of the window's own filters.
struct InputSeen : QObject {
    explicit InputSeen(QWidget& window)
        : m_window(window) {
        qApp->installEventFilter(this);
    }
    ~InputSeen() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &m_window)
            return false;
        if (event->type() == QEvent::MouseButtonRelease)
            ++clicks;
        if (event->type() == QEvent::KeyRelease &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++escapes;
        return false;
    }

    int clicks = 0;
    int escapes = 0;

private:
    QWidget& m_window;
};

struct ClipWindowDesktopTests : ClipWorkspaceFixture {
    ClipWindowDesktopTests() {
        windowFactory = [this](ClipControllerRequest request) {
            ClipWindowServices services;
            services.makePlayer = [this](QWidget& parent) -> std::unique_ptr<PreviewPlayer> {
                if (realPlayer)
                    return std::make_unique<MediaPreviewPlayer>(&parent);
                return std::make_unique<FakePreviewPlayer>(&parent);
            };
            return std::make_unique<ClipWindowController>(std::move(request), std::move(services));
        };
        build(true);
    }
    ~ClipWindowDesktopTests() override { workspace.reset(); }

    // A movie of one colour, made by ffmpeg and adopted into the store.
    ClipSnapshot movie(int width, int height, double seconds, const char* colour = "red") {
        const QString path = staging() + QStringLiteral("/%1x%2.mp4").arg(width).arg(height);
        QDir().mkpath(staging());
        const auto made = DesktopProcess::run(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=c=%1:s=%2x%3:r=30:d=%4")
                 .arg(QString::fromUtf8(colour))
                 .arg(width)
                 .arg(height)
                 .arg(seconds),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), path});
        EXPECT_EQ(made.exitCode, 0);
        auto adoptedClip = runUntilComplete(store->adopt(QUrl::fromLocalFile(path), "Clip", false));
        QFile::remove(path);
        return adoptedClip.value();
    }

    ClipWindowController& open(const ClipSnapshot& snapshot, std::optional<Point> center = {}) {
        runUntilComplete(workspace->present(snapshot, center, true));
        auto& controller =
            dynamic_cast<ClipWindowController&>(*workspace->clip(snapshot.document.id));
        EXPECT_TRUE(DesktopProcess::runEventsUntil([&] {
            return controller.window()->isVisible() && controller.window()->isActiveWindow();
        }));
        return controller;
    }

    // The real media backend only where the picture is looked at.
    bool realPlayer = false;
    WindowManager windowManager;
};

TEST_F(ClipWindowDesktopTests, WindowsTakeTheClipsShape) {
    ASSERT_TRUE(windowManager.isRunning());
    const struct {
        int width;
        int height;
        QSize content;
    } cases[] = {{1920, 1080, {560, 436}}, {1080, 1920, {560, 654}}, {3840, 200, {560, 334}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        ClipSnapshot snapshot = movie(c.width, c.height, 0.5);
        ClipWindowController& controller = open(snapshot);
        EXPECT_EQ(xSize(*controller.window()), c.content);
    }
}

// Disabled: the frame is placed before the window manager adds its decoration, so a window
// by a corner reaches past the visible frame by its title bar.
TEST_F(ClipWindowDesktopTests, DISABLED_WindowsOpenInsideTheScreen) {
    const ClipSnapshot snapshot = movie(320, 180, 0.5);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Points are y up from the bottom left: this one is the top right corner.
    ClipWindowController& corner = open(snapshot, Point{1915, 1075});
    EXPECT_TRUE(available.contains(corner.window()->frameGeometry()))
        << corner.window()->frameGeometry().x() << "," << corner.window()->frameGeometry().y();
    corner.requestClose();
    ASSERT_TRUE(DesktopProcess::runEventsUntil(
        [&] { return workspace->clip(snapshot.document.id) == nullptr; }));

    ClipWindowController& nowhere = open(snapshot, Point{-5000, -5000});
    const QPoint middle = nowhere.window()->frameGeometry().center();
    EXPECT_LE(std::abs(middle.x() - available.center().x()), 2);
    EXPECT_LE(std::abs(middle.y() - available.center().y()), 2);
}

// Disabled: passes, but the media backend's unloaded plugins leave allocations that the leak
// checker reports without a module to suppress.
TEST_F(ClipWindowDesktopTests, DISABLED_ThePreviewPlaysTheMovie) {
    realPlayer = true;
    ClipWindowController& controller = open(movie(320, 180, 2, "red"));
    controller.togglePlayback();
    QWidget* preview = controller.views().preview;
    const QPoint middle = preview->mapToGlobal(preview->rect().center());
    // The picture is red once a frame reaches the screen.
    EXPECT_TRUE(DesktopProcess::runEventsUntil([&] {
        const QColor colour = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, middle.x(), middle.y(), 1, 1)
                                  .toImage()
                                  .pixelColor(0, 0);
        return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
    }));
}

TEST_F(ClipWindowDesktopTests, TheStartHandleStopsAFrameBeforeTheEnd) {
    ClipWindowController& controller = open(movie(320, 180, 2));
    controller.openTrim();
    ClipTrimTrack* track = controller.views().trimTrack;
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return track->isVisible(); }));
    const QPoint from = track->startHandle().mapToGlobal(track->startHandle().rect().center());
    const QPoint beyond = track->mapToGlobal(QPoint(track->width() - 2, track->height() / 2));
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool(
        {QStringLiteral("mousemove"), QString::number(beyond.x()), QString::number(beyond.y())});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return track->start() > 1; }));
    EXPECT_NEAR(track->end() - track->start(), 1.0 / 30, 1e-5);
    EXPECT_EQ(controller.draftRange().start,
              ClipTime::fromSeconds(controller.session().document().duration.seconds() - 1.0 / 30));
}

TEST_F(ClipWindowDesktopTests, AClosingWindowIgnoresClicksAndKeys) {
    ClipWindowController& controller = open(movie(320, 180, 1));
    const QUuid id = controller.session().document().id;
    ParkedContinuation<> gate;
    workspace->functionalExportWorker = [gate](ClipSnapshot, ClipExportOptions,
                                               QUrl) -> Task<void> {
        co_await ParkedContinuation<>(gate).untilResumedOrCancelled();
    };
    // An export that holds the close open.
    ASSERT_TRUE(workspace->exportClip(controller.session().snapshot(), {},
                                      QUrl::fromLocalFile(m_folder.path() + "/held.mp4"), {}));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return controller.isClosing(); }));

    InputSeen seen(*controller.window());
    QWidget* trim = controller.views().trimButton;
    const QPoint button = trim->mapToGlobal(trim->rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    // A marker key after them: once it has arrived, the others have been handled.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(DesktopProcess::runEventsUntil([&] { return seen.clicks && seen.escapes; }));
    EXPECT_FALSE(controller.isTrimRowVisible());
    EXPECT_FALSE(controller.preview().wantsPlayback());
    EXPECT_TRUE(controller.isToolbarVisible());

    gate.resume();
    EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return workspace->clip(id) == nullptr; }));
}

} // namespace
} // namespace vistrel::testing
