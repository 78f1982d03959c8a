#include "RecordingSessionFakes.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Recording/ClipLifecycleErrors.h"
#include "App/Recording/ClipRecorder.h"
#include "App/Recording/ClipRecordingPanel.h"
#include "App/Recording/ClipRecordingTargetEnvironment.h"

#include "Platform/ScreenCapture/FakeScreenCapture.h"
#include "Platform/Session/SessionEvents.h"
#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Phase = ClipRecorder::Phase;

ScreenDisplay display(std::uint32_t id, Rect frame) {
    ScreenDisplay made;
    made.displayID = id;
    made.frame = frame;
    made.visibleFrame = frame;
    made.nativeGeometry = QRect(0, 0, int(frame.width()), int(frame.height()));
    return made;
}

// A 640 x 400 region in the middle of a 1920 x 1080 display.
ClipCaptureTarget centredRegion(const std::vector<ScreenDisplay>& screens) {
    ClipCaptureTarget target;
    target.displayID = 7;
    target.screenFrame = Rect(0, 0, 1920, 1080);
    target.sourceRect = Rect(640, 340, 640, 400);
    target.pixelSize = {640, 400};
    target.center = {960, 540};
    target.displaySnapshot = ClipRecordingTargetEnvironment::readScreens(screens).front();
    return target;
}

QString blockedText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ClipRecorderBlockedError& blocked) {
        EXPECT_EQ(ClipRecorderBlockedError::domain, "Vistrel.Clip");
        EXPECT_EQ(ClipRecorderBlockedError::code, 4);
        return blocked.description();
    } catch (...) {
        return "not the blocked error";
    }
}

struct ClipRecorderTests : ::testing::Test {
    QTemporaryDir folder;
    QString staging = folder.path() + "/ClipStaging";
    std::shared_ptr<FakeScreenCapture> capture = std::make_shared<FakeScreenCapture>();
    std::shared_ptr<SessionEvents> events = std::make_shared<SessionEvents>();
    std::shared_ptr<FakeLifecycleClock> clock = std::make_shared<FakeLifecycleClock>();
    ClipSessionRegistry registry;
    ClipMedia media;
    double uptime = 100;
    std::vector<std::shared_ptr<FakeRecordingBackend>> backends;
    std::unique_ptr<ClipRecorder> recorder;

    int cancels = 0;
    int starts = 0;
    std::vector<std::exception_ptr> errors;
    struct Recording {
        QString file;
        bool interrupted;
        Point center;
    };
    std::vector<Recording> recordings;

    ClipRecorderTests() { capture->screenDisplays = {display(7, Rect(0, 0, 1920, 1080))}; }

    void make(bool presentUI = true, bool withFactory = true) {
        ClipRecorder::Parts parts;
        parts.staging = staging;
        parts.presentUI = presentUI;
        if (withFactory)
            parts.backendFactory = [this](const ClipCaptureTarget&, const ClipRecordingOptions&,
                                          const QString& file) {
                backends.push_back(std::make_shared<FakeRecordingBackend>(file));
                return backends.back();
            };
        parts.files = std::make_shared<ClipSystemFiles>();
        parts.clock = clock;
        parts.capture = capture;
        parts.sessionEvents = events;
        parts.registry = &registry;
        parts.media = &media;
        parts.uptime = [this] { return uptime; };
        recorder = std::make_unique<ClipRecorder>(std::move(parts));
        recorder->onCancel = [this] { ++cancels; };
        recorder->onStart = [this] { ++starts; };
        recorder->onError = [this](std::exception_ptr error) { errors.push_back(error); };
        recorder->onRecording = [this](QString file, bool interrupted, Point center) -> Task<void> {
            recordings.push_back({file, interrupted, center});
            co_return;
        };
    }

    ClipCaptureTarget target() const { return centredRegion(capture->screenDisplays); }

    FakeRecordingBackend& backend() { return *backends.back(); }

    // Armed, started without a delay and with its first frame in.
    void startRecording() {
        recorder->prepare(target(), {});
        recorder->start();
        drainMainThread();
        ASSERT_FALSE(backends.empty());
        ASSERT_EQ(backend().count("start"), 1);
        backend().onFirstFrame();
        ASSERT_EQ(recorder->phase(), Phase::recording);
    }

    // An earlier session that has not settled, its capture possibly still running.
    std::shared_ptr<FakeRecordingBackend> registerUnresolved(bool captureActive) {
        auto earlier = std::make_shared<FakeRecordingBackend>(staging + "/earlier.mp4");
        earlier->mayCapture = captureActive;
        registry.registerUnresolved(ClipRecordingSession::make(
            {earlier, std::make_shared<ClipSystemFiles>(), clock, {}, &registry}));
        return earlier;
    }

    QString statusText() const { return recorder->panel()->statusLabel()->text(); }

    void TearDown() override {
        if (recorder && recorder->phase() != Phase::idle && recorder->phase() != Phase::blocked)
            runUntilComplete(spawnDetached(MainExecutor::shared(), recorder->cancel()));
        for (const auto& b : backends)
            while (!b->held.empty())
                b->release(b->held.begin()->first);
        clock->advance(1000);
        recorder.reset();
        registry.clearUnresolved(registry.unresolved().get());
        drainMainThread();
    }
};

TEST_F(ClipRecorderTests, StopWhileArmedCancelsWithoutAStagingFile) {
    make();
    recorder->prepare(target(), {});
    ASSERT_EQ(recorder->phase(), Phase::armed);
    ASSERT_NE(recorder->panel(), nullptr);
    EXPECT_EQ(statusText(), L10n::clipPreparation(640, 400));
    recorder->stop();
    EXPECT_EQ(recorder->phase(), Phase::idle);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(recorder->panel(), nullptr);
    EXPECT_TRUE(backends.empty());
    EXPECT_FALSE(QDir(staging).exists());
}

TEST_F(ClipRecorderTests, AnUnresolvedEarlierSessionBlocksArmingAndStarting) {
    const struct {
        const char* name;
        bool captureActive;
        QString expected;
    } cases[] = {
        {"capture may be active", true, L10n::clipStopUnconfirmed()},
        {"capture stopped", false, L10n::clipRecordingBlocked()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        errors.clear();
        registerUnresolved(c.captureActive);
        EXPECT_EQ(recorder->captureMayBeActive(), c.captureActive);
        recorder->prepare(target(), {});
        EXPECT_EQ(recorder->phase(), Phase::idle);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(blockedText(errors[0]), c.expected);
        registry.clearUnresolved(registry.unresolved().get());
    }
    // Armed first, then an earlier session turns up unresolved: start refuses and clears.
    errors.clear();
    recorder->prepare(target(), {});
    registerUnresolved(false);
    recorder->start();
    EXPECT_EQ(recorder->phase(), Phase::idle);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(blockedText(errors[0]), L10n::clipRecordingBlocked());
    EXPECT_TRUE(backends.empty());
}

TEST_F(ClipRecorderTests, WithoutInterfaceOrFactoryStartIsRefused) {
    make(false, false);
    recorder->prepare(target(), {});
    EXPECT_EQ(recorder->panel(), nullptr);
    recorder->start();
    EXPECT_EQ(recorder->phase(), Phase::idle);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(blockedText(errors[0]), L10n::clipRecordingBlocked());
}

TEST_F(ClipRecorderTests, AStoppedRecordingIsHandedOffWithTheTargetsCentre) {
    make();
    std::vector<Phase> phases;
    recorder->onStateChange = [&] {
        if (phases.empty() || phases.back() != recorder->phase())
            phases.push_back(recorder->phase());
    };
    startRecording();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(recorder->panel()->pauseButton()->isEnabled());
    EXPECT_EQ(recorder->panel()->primaryButton()->text(), L10n::clipStop());
    const QString file = backend().sourcePath();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(staging).absoluteFilePath());
    EXPECT_TRUE(QUuid::fromString(QFileInfo(file).completeBaseName())
                    .toString(QUuid::WithoutBraces)
                    .toUpper() == QFileInfo(file).completeBaseName());
    recorder->stop();
    drainMainThread();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].file, file);
    EXPECT_FALSE(recordings[0].interrupted);
    EXPECT_EQ(recordings[0].center, (Point{960, 540}));
    EXPECT_EQ(recorder->phase(), Phase::idle);
    EXPECT_EQ(recorder->panel(), nullptr);
    EXPECT_EQ(phases, (std::vector{Phase::armed, Phase::starting, Phase::recording,
                                   Phase::finishing, Phase::idle}));
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ClipRecorderTests, InterruptionsKeepTheFirstReasonAndHandTheFileOffAsInterrupted) {
    make();
    startRecording();
    backend().hold("stop");
    events->willSleep();
    recorder->interrupt(ClipRecorder::InterruptionReason::targetUnavailable);
    EXPECT_EQ(recorder->interruptionReason(), ClipRecorder::InterruptionReason::system);
    backend().release("stop");
    drainMainThread();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_TRUE(recordings[0].interrupted);
    EXPECT_EQ(recorder->interruptionReason(), ClipRecorder::InterruptionReason::system);
    recorder->prepare(target(), {});
    EXPECT_EQ(recorder->interruptionReason(), std::nullopt);
}

TEST_F(ClipRecorderTests, ArmedRecorderEndsQuietlyAtQuitButCancelsOnEscape) {
    make();
    recorder->prepare(target(), {});
    runUntilComplete(spawnDetached(MainExecutor::shared(), recorder->prepareToTerminate()));
    EXPECT_EQ(recorder->phase(), Phase::idle);
    EXPECT_EQ(cancels, 0);

    recorder->prepare(target(), {});
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(recorder->panel(), &escape);
    drainMainThread();
    EXPECT_EQ(recorder->phase(), Phase::idle);
    EXPECT_EQ(cancels, 1);
}

TEST_F(ClipRecorderTests, CancelDiscardsTheRecordingUntilTheHandOffBegins) {
    make();
    startRecording();
    runUntilComplete(spawnDetached(MainExecutor::shared(), recorder->cancel()));
    EXPECT_EQ(recorder->phase(), Phase::idle);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(recordings.empty());
    EXPECT_EQ(backend().count("cancelWriter"), 1);

    // Once the hand-off runs, cancel does nothing.
    ParkedContinuation<> handoff;
    recorder->onRecording = [&](QString file, bool, Point) -> Task<void> {
        recordings.push_back({file, false, {}});
        co_await handoff;
    };
    startRecording();
    recorder->stop();
    drainMainThread();
    ASSERT_TRUE(recorder->handingOff());
    EXPECT_FALSE(recorder->mayCancel());
    EXPECT_EQ(statusText(), L10n::clipSavingSource());
    EXPECT_FALSE(recorder->panel()->cancelButton()->isEnabled());
    spawnDetached(MainExecutor::shared(), recorder->cancel());
    handoff.resume();
    drainMainThread();
    EXPECT_EQ(recordings.size(), 1u);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(recorder->phase(), Phase::idle);
}

TEST_F(ClipRecorderTests, PausedSecondsFreezeAndTheTextChangesOncePerSecond) {
    make();
    startRecording();
    std::vector<QString> texts;
    const auto tick = [&](double seconds) {
        uptime += seconds;
        recorder->statusTick();
        if (texts.empty() || texts.back() != statusText())
            texts.push_back(statusText());
    };
    for (int i = 0; i < 25; ++i)
        tick(0.1);
    EXPECT_EQ(texts, (std::vector{L10n::clipRecordingSeconds(0), L10n::clipRecordingSeconds(1),
                                  L10n::clipRecordingSeconds(2)}));
    recorder->togglePause();
    EXPECT_EQ(statusText(), L10n::recordingPaused());
    EXPECT_EQ(recorder->panel()->pauseButton()->text(), L10n::recordingResume());
    EXPECT_EQ(backend().pauses, (std::vector{true}));
    texts.clear();
    for (int i = 0; i < 40; ++i)
        tick(0.1);
    EXPECT_EQ(texts, (std::vector{L10n::recordingPaused()}));
    recorder->togglePause();
    EXPECT_EQ(statusText(), L10n::clipRecordingSeconds(2));
    texts.clear();
    for (int i = 0; i < 6; ++i)
        tick(0.1);
    EXPECT_EQ(texts, (std::vector{L10n::clipRecordingSeconds(2), L10n::clipRecordingSeconds(3)}));
}

TEST_F(ClipRecorderTests, TheFailurePollRunsAtMostFourTimesASecond) {
    make();
    startRecording();
    const int before = backend().polls;
    for (int i = 0; i < 100; ++i) {
        uptime += 0.1 / 3;
        recorder->statusTick();
        recorder->statusTick();
    }
    EXPECT_LE(backend().polls - before, 14);
    EXPECT_GE(backend().polls - before, 12);
}

TEST_F(ClipRecorderTests, ScreenChangesInterruptARegionWhoseDisplayChanged) {
    make();
    startRecording();
    backend().hold("stop");
    events->screenParametersChanged();
    EXPECT_EQ(recorder->interruptionReason(), std::nullopt);
    capture->screenDisplays[0].scale = 2;
    events->screenParametersChanged();
    EXPECT_EQ(recorder->interruptionReason(), ClipRecorder::InterruptionReason::targetUnavailable);
    backend().release("stop");
    drainMainThread();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_TRUE(recordings[0].interrupted);

    // A window target is the session's target monitor's business.
    ClipCaptureTarget window = target();
    window.windowID = 0x400001;
    recorder->prepare(window, {});
    recorder->start();
    drainMainThread();
    events->screenParametersChanged();
    EXPECT_EQ(recorder->interruptionReason(), std::nullopt);
}

} // namespace
} // namespace vistrel
