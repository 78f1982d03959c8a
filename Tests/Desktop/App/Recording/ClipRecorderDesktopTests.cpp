#include "../../../App/Shell/ShellFakes.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/Support/ForeignWindow.h"
#include "Desktop/Support/X11TestDisplay.h"
#include "Support/ToneAnalysis.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Recording/ClipRecorder.h"
#include "App/Recording/ClipRecordingPanel.h"
#include "App/Recording/ClipRecordingTargetEnvironment.h"
#include "App/Shell/ShellClipWorkspace.h"

#include "Platform/ScreenCapture/X11ScreenCapture.h"
#include "Platform/Session/SessionEvents.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

// The clip workspace comes later; this one holds the real recorder and keeps what it hands
// off.
class RecorderWorkspace final : public ShellClipWorkspace {
public:
    explicit RecorderWorkspace(ClipRecorder::Parts parts)
        : m_recorder(std::move(parts)) {}
    ClipRecorder& clipRecorder() { return m_recorder; }
    ShellRecorder& recorder() override { return m_recorder; }
    bool hasUnresolvedSession() const override {
        return bool(ClipSessionRegistry::shared().unresolved());
    }
    std::vector<OpenClip> openClips() const override { return {}; }
    bool isClipWindow(QWidget*) const override { return false; }
    void save(QWidget*, bool) override {}
    void requestClose(QWidget*) override {}
    bool show(const QUuid&) override { return false; }
    void recoverStaging() override {}
    Task<void> prepareToTerminate() override { co_await m_recorder.prepareToTerminate(); }
    Task<bool> checkpointOpenClips() override { co_return true; }
    void resume() override {}

private:
    ClipRecorder m_recorder;
};

// ffprobe's value of one stream entry ("stream=width").
QString probe(const QString& movie, const QString& entry, const QString& streams = "v:0") {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", streams, "-show_entries", entry,
                              "-of", "default=noprint_wrappers=1:nokey=1", movie});
    return ffprobe.waitForFinished(30000)
               ? QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed()
               : QString();
}

bool audioExpected() {
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    // CI always has the private PulseAudio of scripts/with-xvfb.
    EXPECT_NE(qgetenv("CI"), "true") << "no PulseAudio to record from";
    return false;
}

// Plays a sine into a PulseAudio sink for `seconds`.
std::unique_ptr<QProcess> playTone(int frequency, const QString& sink, double seconds) {
    auto sox = std::make_unique<QProcess>();
    sox->start("sox", {"-n", "-r", "48000", "-c", "2", "-t", "pulseaudio", sink, "synth",
                       QString::number(seconds), "sine", QString::number(frequency), "vol", "0.5"});
    return sox;
}

// The first frame that shows the rings' yellow within 40 pixels of `point`.
const QImage* frameWithRingNear(const std::vector<QImage>& frames, QPoint point) {
    for (const QImage& frame : frames)
        for (int y = point.y() - 40; y <= point.y() + 40; ++y)
            for (int x = point.x() - 40; x <= point.x() + 40; ++x) {
                if (!frame.rect().contains(x, y))
                    continue;
                const QColor c = frame.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 130 && c.green() < 230 && c.blue() < 110)
                    return &frame;
            }
    return nullptr;
}

std::vector<QImage> framesOf(const QString& movie, const QString& folder) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", movie, "-vf", "fps=20",
                            QDir(folder).filePath("frame%04d.png")});
    EXPECT_TRUE(ffmpeg.waitForFinished(120000));
    std::vector<QImage> frames;
    for (const QString& name : QDir(folder).entryList({"frame*.png"}, QDir::Files, QDir::Name))
        frames.push_back(QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB32));
    return frames;
}

struct ClipRecorderDesktopTests : ::testing::Test {
    QTemporaryDir folder;
    std::shared_ptr<X11ScreenCapture> capture = std::make_shared<X11ScreenCapture>();
    std::shared_ptr<SessionEvents> events = std::make_shared<SessionEvents>();
    TestDisplay display;
    RecorderWorkspace* clips = nullptr;
    std::unique_ptr<ShellFixture> shell;
    struct Handoff {
        QString copy;
        bool interrupted;
    };
    std::vector<Handoff> handoffs;
    int starts = 0;

    ClipRecorderDesktopTests() {
        display.fillRoot(qRgb(20, 20, 20));
        shell = std::make_unique<ShellFixture>(
            QStringList{"vistrel"}, [this](AppDelegate::Environment& environment) {
                environment.makeClips =
                    [this](ShellShotWorkspace&) -> std::unique_ptr<ShellClipWorkspace> {
                    ClipRecorder::Parts parts;
                    parts.staging = folder.filePath("ClipStaging");
                    parts.capture = capture;
                    parts.sessionEvents = events;
                    auto workspace = std::make_unique<RecorderWorkspace>(std::move(parts));
                    clips = workspace.get();
                    return workspace;
                };
            });
        shell->delegate->applicationDidFinishLaunching();
        ClipRecorder& recorder = clips->clipRecorder();
        recorder.onStart = [this] { ++starts; };
        recorder.onRecording = [this](QString file, bool interrupted, Point) -> Task<void> {
            const QString copy = folder.filePath(QString("handed-off-%1.mp4").arg(handoffs.size()));
            QFile::copy(file, copy);
            handoffs.push_back({copy, interrupted});
            co_return;
        };
    }

    ClipRecorder& recorder() { return clips->clipRecorder(); }

    ClipCaptureTarget regionTarget(const QRect& region) {
        const auto screens = capture->displays();
        const ShareableContent content = runUntilComplete(capture->shareableContent());
        const ClipRecordingDisplaySnapshot snapshot =
            ClipRecordingTargetEnvironment::snapshot(screens, content).displays.front();
        ClipCaptureTarget target;
        target.displayID = snapshot.id;
        target.screenFrame = snapshot.frame;
        target.sourceRect = Rect(region.x(), region.y(), region.width(), region.height());
        target.pixelSize = {region.width(), region.height()};
        target.center = {region.center().x() + 0.5, 1080 - region.center().y() - 0.5};
        target.displaySnapshot = snapshot;
        return target;
    }

    // Opens the status menu, as the tray icon does, and clicks one of its items.
    void clickStatusItem(const QString& name) {
        QMenu& menu = *shell->delegate->statusMenu();
        menu.popup(QPoint(1500, 40));
        ASSERT_TRUE(eventually([&] { return menu.isVisible(); }));
        QAction* item = action(menu, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        ASSERT_TRUE(item->isEnabled());
        click(menu.mapToGlobal(menu.actionGeometry(item).center()));
        ASSERT_TRUE(eventually([&] { return !menu.isVisible(); }));
        // The next click may aim at the same item, and a synced move needs the pointer to move.
        xdotool({"mousemove", "5", "5"});
    }

    QStringList statusItems() {
        QMenu& menu = *shell->delegate->statusMenu();
        menu.popup(QPoint(1500, 40));
        EXPECT_TRUE(eventually([&] { return menu.isVisible(); }));
        QStringList names;
        for (QAction* item : menu.actions())
            names << item->objectName();
        menu.hide();
        return names;
    }

    void stopFromTheStatusMenu() { clickStatusItem("status.dynamic.stop"); }
};

TEST_F(ClipRecorderDesktopTests, ARegionIsRecordedWithClicksBothSoundsAndNoneOfThePanel) {
    const bool withAudio = audioExpected();
    const QRect region(400, 200, 800, 480);
    QImage square(120, 120, QImage::Format_RGB32);
    square.fill(qRgb(40, 90, 230));
    const xcb_window_t moving = display.showWindow(QRect(450, 250, 120, 120), square, "square");
    ClipRecordingOptions options;
    options.microphone = withAudio;
    options.configuration.systemAudio = withAudio;
    options.configuration.showsClicks = true;
    recorder().prepare(regionTarget(region), options);
    ClipRecordingPanel* panel = recorder().panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(eventually([&] { return panel->isVisible(); }));
    const QRect panelFrame = panel->frameGeometry();
    EXPECT_FALSE(panelFrame.intersects(region));
    keepScreenshot("vistrel-recording-panel-armed.png");

    click(globalCentre(*panel->primaryButton()));
    ASSERT_TRUE(eventually([&] { return starts == 1; }));
    EXPECT_EQ(recorder().phase(), ClipRecorder::Phase::recording);
    std::vector<std::unique_ptr<QProcess>> tones;
    if (withAudio) {
        tones.push_back(playTone(1000, "vistrel_speaker", 2.5));
        tones.push_back(playTone(440, qEnvironmentVariable("VISTREL_TEST_MICROPHONE_SINK"), 2.5));
    }
    const QPoint clicks[] = {{600, 300}, {1000, 400}, {700, 600}};
    for (const QPoint& point : clicks) {
        xdotool({"windowmove", QString::number(moving), QString::number(point.x() - 200),
                 QString::number(point.y() - 60)});
        click(point);
        const QDeadlineTimer shown(400);
        runUntil([&] { return shown.hasExpired(); });
    }
    for (const auto& tone : tones)
        ASSERT_TRUE(eventually([&] { return tone->state() == QProcess::NotRunning; }));
    stopFromTheStatusMenu();
    ASSERT_TRUE(eventually([&] { return handoffs.size() == 1; }, 60'000));
    EXPECT_FALSE(handoffs[0].interrupted);
    const QString movie = handoffs[0].copy;

    EXPECT_EQ(probe(movie, "stream=width"), "800");
    EXPECT_EQ(probe(movie, "stream=height"), "480");
    QTemporaryDir frames;
    const std::vector<QImage> pictures = framesOf(movie, frames.path());
    ASSERT_GT(pictures.size(), 10u);
    for (const QPoint& point : clicks) {
        const QImage* ringed = frameWithRingNear(pictures, point - region.topLeft());
        ASSERT_NE(ringed, nullptr) << point.x() << "," << point.y();
        if (point == clicks[0])
            ringed->save(QDir(qEnvironmentVariable("VISTREL_SCREENSHOTS", QDir::tempPath()))
                             .filePath("vistrel-recording-frame-with-ring.png"));
    }
    if (withAudio) {
        EXPECT_EQ(probe(movie, "stream=codec_type", "a"), "audio");
        const std::vector<float> audio = decodedAudio(movie);
        // Each tone at half volume, halved again by the mix, is over 0.1 while it plays.
        EXPECT_GT(peakToneAmplitude(audio, 1000), 0.03);
        EXPECT_GT(peakToneAmplitude(audio, 440), 0.03);
        EXPECT_LT(peakToneAmplitude(audio, 3000), 0.005);
    }
}

TEST_F(ClipRecorderDesktopTests, APanelOverAWholeDisplayIsUnmappedWhileCapturing) {
    recorder().prepare(regionTarget(QRect(0, 0, 1920, 1080)), {});
    ClipRecordingPanel* panel = recorder().panel();
    ASSERT_TRUE(eventually([&] { return panel && panel->isVisible(); }));
    recorder().start();
    ASSERT_TRUE(eventually([&] { return starts == 1; }));
    EXPECT_FALSE(panel->isVisible());
    // Pause and cancel move to the status menu while the panel is away.
    const QStringList items = statusItems();
    EXPECT_TRUE(items.contains("status.dynamic.pause"));
    EXPECT_TRUE(items.contains("status.dynamic.cancel"));
    clickStatusItem("status.dynamic.pause");
    EXPECT_TRUE(recorder().isPaused());
    clickStatusItem("status.dynamic.pause");
    EXPECT_FALSE(recorder().isPaused());
    stopFromTheStatusMenu();
    ASSERT_TRUE(eventually([&] { return handoffs.size() == 1; }, 60'000));
    // The recorder lets the panel go once the hand-off it awaits has returned.
    EXPECT_TRUE(eventually([&] { return recorder().panel() == nullptr; }));
}

TEST_F(ClipRecorderDesktopTests, AWindowThatGoesAwayInterruptsAndItsRecordingIsHandedOff) {
    ForeignWindow window(QRect(300, 300, 320, 240));
    ClipCaptureTarget target = regionTarget(QRect(300, 300, 320, 240));
    target.windowID = window.id();
    target.windowOwnerPID = ForeignWindow::ownerPID();
    target.displaySnapshot.reset();
    recorder().prepare(target, {});
    recorder().start();
    ASSERT_TRUE(eventually([&] { return starts == 1; }));
    xdotool({"windowkill", QString::number(window.id())});
    ASSERT_TRUE(eventually([&] { return handoffs.size() == 1; }, 60'000));
    EXPECT_TRUE(handoffs[0].interrupted);
    EXPECT_EQ(probe(handoffs[0].copy, "stream=width"), "320");
}

} // namespace
} // namespace vistrel
