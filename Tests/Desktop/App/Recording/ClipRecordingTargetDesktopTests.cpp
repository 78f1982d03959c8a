#include "../../../App/Recording/RecordingSessionFakes.h"
#include "Desktop/Support/DesktopProcess.h"
#include "Desktop/Support/ForeignWindow.h"
#include "Desktop/Support/X11TestDisplay.h"

#include "App/Recording/ClipRecordingSession.h"
#include "App/Recording/ClipRecordingTargetEnvironment.h"
#include "App/Recording/ClipSystemClock.h"
#include "Platform/ScreenCapture/X11ScreenCapture.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <unistd.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

void runXrandr(const QStringList& arguments) {
    QProcess process;
    process.start("xrandr", arguments);
    ASSERT_TRUE(process.waitForFinished(10'000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// The 1920x1080 screen as two monitors side by side; the right one may be removed early.
struct TwoMonitors {
    TwoMonitors() {
        runXrandr({"--setmonitor", "left", "960/254x1080/286+0+0", "screen"});
        runXrandr({"--setmonitor", "right", "960/254x1080/286+960+0", "none"});
    }
    ~TwoMonitors() {
        if (hasRight)
            removeRight();
        runXrandr({"--delmonitor", "left"});
    }
    void removeRight() {
        runXrandr({"--delmonitor", "right"});
        hasRight = false;
    }
    bool hasRight = true;
};

// A recording over the real target check, on the real clock.
struct RecordingOnScreen {
    QTemporaryDir folder;
    X11ScreenCapture capture;
    ClipRecordingTargetEnvironment environment = ClipRecordingTargetEnvironment::system(capture);
    std::shared_ptr<FakeRecordingBackend> backend =
        std::make_shared<FakeRecordingBackend>(folder.path() + "/ClipStaging/A.mp4");
    ClipSessionRegistry registry;
    std::shared_ptr<ClipRecordingSession> session;
    std::vector<ClipInterruptionReason> interruptions;
    std::vector<ClipRecordingSession::Outcome> outcomes;

    void record(const ClipCaptureTarget& target) {
        backend->availability = [this, target] { return environment.targetMatches(target); };
        session =
            ClipRecordingSession::make({backend,
                                        std::make_shared<ClipSystemFiles>(),
                                        std::make_shared<ClipSystemClock>(MonotonicClock::shared()),
                                        {},
                                        &registry});
        session->onInterruption = [this](ClipInterruptionReason r) { interruptions.push_back(r); };
        session->onTerminal = [this](const auto& outcome) { outcomes.push_back(outcome); };
        session->begin(CapturePalette::Delay::none);
        runUntil([&] { return backend->count("start") == 1; });
        backend->onFirstFrame();
    }

    // Waits for the checks the monitor makes once a second, bounded so a fault cannot hang.
    bool waitUntil(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        runUntil([&] { return done() || waited.elapsed() > 10'000; });
        return done();
    }
};

ClipCaptureTarget regionOn(const ScreenDisplay& screen, const ShareableContent& content) {
    ClipCaptureTarget target;
    target.displayID = screen.displayID;
    target.screenFrame = screen.frame;
    target.sourceRect = Rect(100, 100, 400, 300);
    target.pixelSize = {400, 300};
    target.center = {screen.frame.minX() + 300, screen.frame.maxY() - 250};
    // The snapshot as the capture service takes it when the selection is confirmed.
    for (const ClipRecordingDisplaySnapshot& display :
         ClipRecordingTargetEnvironment::snapshot({screen}, content).displays)
        target.displaySnapshot = display;
    return target;
}

TEST(ClipRecordingTargetDesktopTests, ARegionOnTheSecondMonitorPassesAndItsRemovalInterrupts) {
    TwoMonitors monitors;
    RecordingOnScreen recording;
    const std::vector<ScreenDisplay> screens = recording.capture.displays();
    const auto right = std::find_if(screens.begin(), screens.end(),
                                    [](const ScreenDisplay& d) { return d.name == "right"; });
    ASSERT_NE(right, screens.end());
    const ShareableContent content = runUntilComplete(recording.capture.shareableContent());
    const ClipCaptureTarget target = regionOn(*right, content);
    ASSERT_TRUE(target.displaySnapshot);
    EXPECT_TRUE(runUntilComplete(recording.environment.targetMatches(target)));

    recording.record(target);
    ASSERT_TRUE(
        recording.waitUntil([&] { return recording.backend->count("targetAvailable") >= 1; }));
    EXPECT_TRUE(recording.interruptions.empty());
    monitors.removeRight();
    const int checksBefore = recording.backend->count("targetAvailable");
    ASSERT_TRUE(recording.waitUntil([&] { return !recording.interruptions.empty(); }));
    // The first check after the change sees it.
    EXPECT_LE(recording.backend->count("targetAvailable"), checksBefore + 1);
    EXPECT_EQ(recording.interruptions, std::vector{ClipInterruptionReason::targetUnavailable});
    ASSERT_TRUE(recording.waitUntil([&] { return !recording.outcomes.empty(); }));
    EXPECT_EQ(recording.outcomes[0].kind, ClipRecordingSession::Outcome::Kind::recorded);
    EXPECT_TRUE(recording.session->interrupted());
}

TEST(ClipRecordingTargetDesktopTests, KillingTheRecordedWindowInterruptsAtTheNextCheck) {
    const ForeignWindow window(QRect(200, 200, 320, 240));
    RecordingOnScreen recording;
    ClipCaptureTarget target;
    target.screenFrame = Rect(0, 0, 1920, 1080);
    target.sourceRect = Rect(0, 0, 320, 240);
    target.pixelSize = {320, 240};
    target.windowID = window.id();
    target.windowOwnerPID = ForeignWindow::ownerPID();
    ASSERT_TRUE(runUntilComplete(recording.environment.targetMatches(target)));

    recording.record(target);
    ASSERT_TRUE(
        recording.waitUntil([&] { return recording.backend->count("targetAvailable") >= 1; }));
    EXPECT_TRUE(recording.interruptions.empty());
    ASSERT_EQ(DesktopProcess::run("xdotool", {"windowkill", QString::number(window.id())}).exitCode,
              0);
    const int checksBefore = recording.backend->count("targetAvailable");
    ASSERT_TRUE(recording.waitUntil([&] { return !recording.interruptions.empty(); }));
    EXPECT_LE(recording.backend->count("targetAvailable"), checksBefore + 1);
    EXPECT_EQ(recording.interruptions, std::vector{ClipInterruptionReason::targetUnavailable});
    ASSERT_TRUE(recording.waitUntil([&] { return !recording.outcomes.empty(); }));
}

} // namespace
} // namespace vistrel
