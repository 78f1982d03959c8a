#include "RecordingFakes.h"
#include "ShellFakes.h"

#include "App/Shortcuts/RecordingStopShortcut.h"
#include "App/Sound/FeedbackRecording.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Phase = ShellRecorder::Phase;

ImageAsset::Pointer asset() {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    return *ImageAsset::fromImage(image, QUuid::createUuid());
}

// A launched delegate with every recording-side subsystem present.
struct Recording : ::testing::Test {
    // Before the delegate, which wires the cues to the recorder when it launches.
    FeedbackRecording feedback;
    FakeClipWorkspace* clips = nullptr;
    FakeScrollCapture* scroll = nullptr;
    FakePalette* palette = nullptr;
    FakeComposition* composition = nullptr;
    int paletteBuilds = 0;
    std::shared_ptr<FakeRecordingStopRegistry::Log> stopLog =
        std::make_shared<FakeRecordingStopRegistry::Log>();
    FakeRecordingStopRegistry* stopRegistry = nullptr;
    ShellFixture shell{{"vistrel"}, [this](AppDelegate::Environment& environment) {
                           environment.makeClips = [this](ShellShotWorkspace&) {
                               auto made = std::make_unique<FakeClipWorkspace>();
                               clips = made.get();
                               return made;
                           };
                           environment.makeScrollCapture = [this] {
                               auto made = std::make_unique<FakeScrollCapture>();
                               scroll = made.get();
                               return made;
                           };
                           environment.makeCapturePalette = [this] {
                               ++paletteBuilds;
                               auto made = std::make_unique<FakePalette>();
                               palette = made.get();
                               return made;
                           };
                           environment.makeImageComposition = [this] {
                               auto made = std::make_unique<FakeComposition>();
                               composition = made.get();
                               return made;
                           };
                           environment.makeRecordingStopRegistry = [this] {
                               auto made = std::make_unique<FakeRecordingStopRegistry>(stopLog);
                               stopRegistry = made.get();
                               return made;
                           };
                       }};

    Recording() { shell.delegate->applicationDidFinishLaunching(); }
    FakeRecorder& recorder() { return clips->fakeRecorder; }
    std::size_t starts() const { return shell.capture->starts.size(); }
    const ShellCaptureService::Request& lastStart() const { return shell.capture->starts.back(); }

    QAction* menuItem(const QString& name) {
        for (QMenu* menu : shell.delegate->mainMenu()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions())
                if (action->objectName() == name)
                    return action;
        }
        return nullptr;
    }
    bool enabled(const QString& name) {
        QAction* action = menuItem(name);
        return action && shell.delegate->validateMenuItem(*action);
    }
    void openShots(int count) {
        for (int index = 0; index < count; ++index) {
            auto session = std::make_unique<DocumentSession>(asset(), QString::number(index));
            shell.workspace->open.push_back(std::move(session));
        }
    }
};

} // namespace

TEST_F(Recording, EachCommandRunsOnlyItsOwnBusyTests) {
    // A clipboard delivery blocks still captures, not the scrolling capture.
    shell.delegate->finishClipboardCapture({{asset(), "Clip"}}, 0, {}, {});
    ASSERT_TRUE(shell.delegate->hasClipboardDelivery());
    shell.delegate->captureRegion();
    EXPECT_EQ(starts(), 0u);
    shell.delegate->captureScroll();
    ASSERT_EQ(starts(), 1u);
    EXPECT_TRUE(lastStart().forScroll);
    EXPECT_FALSE(lastStart().forClip);
    EXPECT_TRUE(lastStart().allowsIntentSwitch);
    runUntil([&] { return !shell.delegate->hasClipboardDelivery(); });

    // A dispatching palette stops scrolling, not a recording or the all-displays capture.
    shell.delegate->showCapturePalette();
    ASSERT_EQ(starts(), 2u);
    palette->dispatching = true;
    shell.delegate->captureScroll();
    EXPECT_EQ(starts(), 2u);
    shell.delegate->captureClip();
    ASSERT_EQ(starts(), 3u);
    EXPECT_TRUE(lastStart().forClip);
    shell.delegate->captureDisplay();
    EXPECT_EQ(shell.capture->allDisplayStarts.size(), 1u);
    palette->dispatching = false;

    // A busy scrolling capture stops them all.
    scroll->busy = true;
    shell.delegate->captureClip();
    shell.delegate->captureRegion();
    shell.delegate->showCapturePalette();
    shell.delegate->combineImages();
    EXPECT_EQ(starts(), 3u);
    EXPECT_EQ(palette->shows, 1);
    EXPECT_EQ(composition, nullptr);
}

TEST_F(Recording, DuringARecordingOnlyRegionAndPaletteRaiseThePanel) {
    recorder().moveTo(Phase::recording);
    shell.delegate->captureClip();
    EXPECT_EQ(recorder().panelRaises, 0);
    shell.delegate->captureRegion();
    EXPECT_EQ(recorder().panelRaises, 1);
    shell.delegate->showCapturePalette();
    EXPECT_EQ(recorder().panelRaises, 2);
    EXPECT_EQ(paletteBuilds, 0);
    EXPECT_EQ(starts(), 0u);

    // Blocked is not busy: captures start again.
    recorder().moveTo(Phase::blocked);
    shell.delegate->captureRegion();
    EXPECT_EQ(starts(), 1u);
}

TEST_F(Recording, AnUnsettledRecordingSessionRaisesThePanelInsteadOfSelecting) {
    clips->unresolved = true;
    EXPECT_FALSE(enabled("captureClip"));
    shell.delegate->captureClip();
    EXPECT_EQ(recorder().panelRaises, 1);
    EXPECT_EQ(starts(), 0u);

    clips->unresolved = false;
    const QUuid active = QUuid::createUuid();
    shell.workspace->active = active;
    shell.delegate->captureClip();
    ASSERT_EQ(starts(), 1u);
    EXPECT_TRUE(lastStart().forClip);
    EXPECT_EQ(shell.delegate->captureReturnID(), active);
    EXPECT_FALSE(shell.workspace->active);
}

// The recorded system audio would hear them.
TEST_F(Recording, NoCueSoundsWhileARecordingsCaptureMayRun) {
    const struct {
        Phase phase;
        bool mayCapture;
        bool sounds;
    } cases[] = {
        {Phase::idle, false, true},      {Phase::armed, false, true},
        {Phase::starting, false, false}, {Phase::recording, false, false},
        {Phase::finishing, true, false}, {Phase::finishing, false, true},
        {Phase::blocked, true, false},   {Phase::blocked, false, true},
        {Phase::idle, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.phase) << " " << c.mayCapture);
        recorder().current = c.phase;
        recorder().mayCapture = c.mayCapture;
        const int before = ProductFeedback::submittedRequestCount();
        feedback.advance(1);
        ProductFeedback::raise(ProductFeedback::Event::copied);
        EXPECT_EQ(ProductFeedback::submittedRequestCount() - before, c.sounds ? 1 : 0);
    }
}

TEST_F(Recording, StopClipAlwaysReachesTheRecorder) {
    shell.delegate->stopClip();
    EXPECT_EQ(recorder().stops, 1);
}

TEST_F(Recording, ThePaletteIsBuiltOnceAndItsCallbacksDriveTheCapture) {
    shell.capture->working = true;
    shell.delegate->showCapturePalette();
    EXPECT_EQ(paletteBuilds, 0);
    shell.capture->working = false;

    shell.delegate->showCapturePalette();
    shell.delegate->showCapturePalette();
    EXPECT_EQ(paletteBuilds, 1);
    ASSERT_EQ(starts(), 2u);
    EXPECT_EQ(lastStart().palette, palette);
    EXPECT_FALSE(lastStart().allowsIntentSwitch);
    EXPECT_FALSE(shell.delegate->clipboardCaptureRequested());

    auto& callbacks = palette->callbacks;
    EXPECT_FALSE(callbacks.isApplicationBusy());
    EXPECT_TRUE(callbacks.allowsExecution());
    recorder().moveTo(Phase::armed);
    EXPECT_TRUE(callbacks.isApplicationBusy());
    recorder().moveTo(Phase::idle);

    ShellCapturePalette::Configuration configuration;
    configuration.mode = ShellCapturePalette::Mode::recordRegion;
    configuration.microphone = true;
    configuration.showsPointer = false;
    configuration.delay = CapturePalette::Delay::fiveSeconds;
    callbacks.onExecute(configuration);
    ClipRecordingOptions expected;
    expected.microphone = true;
    expected.showsCursor = false;
    expected.delaySeconds = 5;
    // Without settings of its own: 30 frames per second, balanced, original size.
    EXPECT_EQ(shell.delegate->pendingRecordingOptions(), expected);
    EXPECT_EQ(shell.delegate->pendingRecordingOptions()->configuration.fps, 30);

    configuration.mode = ShellCapturePalette::Mode::region;
    callbacks.onExecute(configuration);
    EXPECT_FALSE(shell.delegate->pendingRecordingOptions());

    shell.workspace->active = QUuid::createUuid();
    callbacks.onPresent();
    callbacks.onInterrupted();
    EXPECT_FALSE(shell.delegate->captureReturnID());
    callbacks.onCancel();
    EXPECT_EQ(shell.capture->cancels, 2);

    callbacks.onError("Palette refused");
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts[0].contains("Palette refused"));
}

TEST_F(Recording, ATargetWithPaletteOptionsStartsAtOnceAndOneWithoutIsOnlyArmed) {
    ASSERT_TRUE(shell.capture->callbacks.onClipTarget);
    ClipCaptureTarget target;
    target.displayID = 7;
    target.pixelSize = {640, 480};
    target.delaySeconds = 10;

    shell.delegate->showCapturePalette();
    ShellCapturePalette::Configuration configuration;
    configuration.mode = ShellCapturePalette::Mode::recordRegion;
    configuration.delay = CapturePalette::Delay::fiveSeconds;
    palette->callbacks.onExecute(configuration);
    shell.capture->callbacks.onClipTarget(target);
    ASSERT_TRUE(recorder().prepared);
    EXPECT_EQ(recorder().prepared->first, target);
    EXPECT_EQ(recorder().prepared->second.delaySeconds, 5); // the palette's own delay
    EXPECT_EQ(recorder().startCalls, 1);
    EXPECT_FALSE(shell.delegate->pendingRecordingOptions());

    recorder().moveTo(Phase::idle);
    ASSERT_TRUE(shell.defaults->set(QStringLiteral("clipMicrophoneEnabled"), true));
    shell.capture->callbacks.onClipTarget(target);
    ClipRecordingOptions expected;
    expected.microphone = true;
    expected.showsCursor = true;
    expected.delaySeconds = 10;
    EXPECT_EQ(recorder().prepared->second, expected);
    EXPECT_EQ(recorder().startCalls, 1);
}

TEST_F(Recording, ATargetIsNotArmedWhileAnEarlierSessionIsUnsettled) {
    clips->unresolved = true;
    shell.capture->callbacks.onClipTarget(ClipCaptureTarget{});
    EXPECT_FALSE(recorder().prepared);
    EXPECT_EQ(recorder().panelRaises, 1);
}

TEST_F(Recording, AStillCaptureForgetsThePaletteRecordingOptions) {
    shell.delegate->showCapturePalette();
    ShellCapturePalette::Configuration configuration;
    configuration.mode = ShellCapturePalette::Mode::recordDisplay;
    palette->callbacks.onExecute(configuration);
    ASSERT_TRUE(shell.delegate->pendingRecordingOptions());
    shell.capture->starts.clear();
    shell.delegate->captureWindow();
    EXPECT_EQ(starts(), 1u);
    EXPECT_FALSE(shell.delegate->pendingRecordingOptions());
}

TEST_F(Recording, CombiningOpenShotsTakesTwoToSixtyFourSettledShots) {
    openShots(1);
    EXPECT_FALSE(enabled("combineOpenShots"));
    shell.delegate->combineOpenShots();
    EXPECT_EQ(composition, nullptr);

    openShots(64);
    EXPECT_FALSE(enabled("combineOpenShots"));
    shell.delegate->combineOpenShots();
    EXPECT_EQ(composition, nullptr);

    shell.workspace->open.pop_back();
    EXPECT_TRUE(enabled("combineOpenShots"));
    shell.delegate->combineOpenShots();
    ASSERT_NE(composition, nullptr);
    ASSERT_EQ(composition->loaded.size(), 64u);
    EXPECT_EQ(composition->loaded.front().document().title, QString("0"));
    EXPECT_EQ(composition->loaded[1].document().title, QString("0"));
    EXPECT_EQ(composition->loaded.back().document().title, QString("62"));
}

TEST_F(Recording, AComposingEditorStopsTheCombinationBeforeLaterShotsSettle) {
    openShots(3);
    const QUuid second = shell.workspace->open[1]->document().id;
    shell.workspace->composing.insert(second);
    shell.delegate->combineOpenShots();
    EXPECT_EQ(shell.workspace->settled.size(), 2u);
    EXPECT_EQ(composition, nullptr);
}

TEST_F(Recording, AFinishedCompositionOpensAsAShotUnlessQuitting) {
    shell.delegate->combineImages();
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition->calls, QStringList({"show", "chooseFiles"}));

    const RenderSnapshot finished = DocumentSession(asset(), "Composition").snapshot();
    bool opened = false;
    spawnDetached(
        MainExecutor::shared(),
        [](ShellImageComposition& target, RenderSnapshot snapshot, bool& done) -> Task<void> {
            co_await target.onComplete(snapshot);
            done = true;
        }(*composition, finished, opened));
    runUntil([&] { return opened; });
    ASSERT_EQ(shell.workspace->presented.size(), 1u);
    EXPECT_EQ(shell.workspace->presented[0].id, finished.document().id);

    ASSERT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    bool cancelled = false;
    spawnDetached(
        MainExecutor::shared(),
        [](ShellImageComposition& target, RenderSnapshot snapshot, bool& refused) -> Task<void> {
            try {
                co_await target.onComplete(snapshot);
            } catch (const CancellationError&) {
                refused = true;
            }
        }(*composition, finished, cancelled));
    runUntil([&] { return cancelled; });
    EXPECT_EQ(shell.workspace->presented.size(), 1u);
}

TEST_F(Recording, QuittingCancelsTheCompositionAndWaitsForItsHandOff) {
    shell.delegate->combineImages();
    ASSERT_NE(composition, nullptr);
    ASSERT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    runUntil([&] { return composition->calls.contains("wait"); });
    EXPECT_EQ(composition->calls, QStringList({"show", "chooseFiles", "cancel", "cancel", "wait"}));
    EXPECT_TRUE(shell.terminationReplies.empty());
    composition->idle.resume();
    runUntil([&] { return !shell.terminationReplies.empty(); });
    EXPECT_EQ(shell.terminationReplies, std::vector{true});
}

TEST_F(Recording, TheStopChordLivesFromStartingToFinishing) {
    recorder().moveTo(Phase::idle);
    EXPECT_EQ(shell.delegate->recordingStopShortcut(), nullptr);
    recorder().moveTo(Phase::armed);
    EXPECT_EQ(stopLog->registrations, 0);

    recorder().moveTo(Phase::starting);
    ASSERT_NE(shell.delegate->recordingStopShortcut(), nullptr);
    EXPECT_TRUE(shell.delegate->recordingStopShortcut()->registered());
    recorder().moveTo(Phase::recording);
    EXPECT_TRUE(shell.delegate->recordingStopShortcut()->registered());
    EXPECT_TRUE(enabled("stopClip"));

    // A press of the live registration stops the recorder.
    stopRegistry->received(RecordingStopShortcut::signature, *stopLog->liveID);
    EXPECT_EQ(recorder().stops, 1);

    recorder().moveTo(Phase::finishing);
    EXPECT_FALSE(shell.delegate->recordingStopShortcut()->registered());
    EXPECT_FALSE(enabled("stopClip"));

    // A blocked back end that may still capture keeps the chord until it no longer may.
    recorder().moveTo(Phase::recording);
    recorder().mayCapture = true;
    recorder().moveTo(Phase::blocked);
    EXPECT_TRUE(shell.delegate->recordingStopShortcut()->registered());
    recorder().mayCapture = false;
    recorder().moveTo(Phase::blocked);
    EXPECT_FALSE(shell.delegate->recordingStopShortcut()->registered());
}

TEST_F(Recording, TheStatusMenuOffersStopWhileRecording) {
    QMenu& menu = *shell.delegate->statusMenu();
    recorder().moveTo(Phase::recording);
    shell.delegate->refreshStatusMenu(menu);
    QAction* first = menu.actions().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QString("status.dynamic.stop"));
    EXPECT_EQ(first->text(), L10n::menuStopRecording());
    EXPECT_EQ(first->shortcut(), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Escape));
    first->trigger();
    EXPECT_EQ(recorder().stops, 1);

    recorder().moveTo(Phase::idle);
    shell.delegate->refreshStatusMenu(menu);
    EXPECT_NE(menu.actions().value(0)->objectName(), QString("status.dynamic.stop"));
}

TEST(RecordingAbsent, CommandsOfMissingSubsystemsStayDisabledAndInert) {
    ShellFixture shell;
    shell.delegate->applicationDidFinishLaunching();
    for (const char* name :
         {"captureScroll", "captureClip", "stopClip", "showCapturePalette", "combineImages"}) {
        bool found = false;
        for (QMenu* menu : shell.delegate->mainMenu()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (action->objectName() == name) {
                    found = true;
                    EXPECT_FALSE(shell.delegate->validateMenuItem(*action)) << name;
                }
            }
        }
        EXPECT_TRUE(found) << name;
    }
    shell.delegate->captureClip();
    shell.delegate->showCapturePalette();
    shell.delegate->stopClip();
    shell.delegate->recordingStateChanged();
    EXPECT_TRUE(shell.capture->starts.empty());
}

TEST(UpdateReminder, TheStatusItemShowsTheReminderUntilItIsAttendedTo) {
    ShellFixture shell{{"vistrel"}, [](AppDelegate::Environment& environment) {
                           environment.showsTrayIcon = true;
                       }};
    shell.delegate->applicationDidFinishLaunching();
    QSystemTrayIcon* item = shell.delegate->statusItem();
    ASSERT_NE(item, nullptr);
    const auto drawn = [item] { return item->icon().pixmap(16, 16).toImage(); };
    const QImage regular = drawn();

    shell.delegate->updateReminderChanged(true);
    EXPECT_EQ(item->toolTip(), L10n::checkForUpdates());
    EXPECT_NE(drawn(), regular);
    EXPECT_FALSE(item->icon().pixmap(16, 16).isNull());

    shell.delegate->updateReminderChanged(false);
    EXPECT_EQ(item->toolTip(), QString("Ombrix"));
    EXPECT_EQ(drawn(), regular);
}

TEST_F(Recording, LaunchRecoversStagedRecordingsBeforeTheRecorderIsWired) {
    EXPECT_EQ(clips->recoveries, 1);
    EXPECT_TRUE(shell.capture->callbacks.onClipTarget);
}

TEST_F(Recording, ClipErrorsAndLibraryChangesReachTheShell) {
    clips->onError("clip failed");
    EXPECT_EQ(shell.alerts.size(), 1);
    EXPECT_TRUE(shell.alerts.back().startsWith("clip failed")) << shell.alerts.back().toStdString();
    const int storage = shell.workspace->automaticStorageRuns;
    clips->changed();
    EXPECT_EQ(shell.workspace->automaticStorageRuns, storage + 1);
}

TEST_F(Recording, QuitDrainsTheClipsAndWritesThemInEveryPass) {
    clips->holdsDrain = true;
    ASSERT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    runUntil([&] { return clips->calls.contains("drain"); });
    EXPECT_TRUE(shell.terminationReplies.empty());
    clips->drain.resume();
    runUntil([&] { return !shell.terminationReplies.empty(); });
    EXPECT_EQ(shell.terminationReplies, std::vector{true});
    EXPECT_EQ(clips->calls, QStringList({"drain", "checkpoint"}));
}

TEST_F(Recording, AClipWindowThatNeedsTheUserCancelsTheQuitAndResumesTheClips) {
    clips->stable = false;
    ASSERT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    runUntil([&] { return !shell.terminationReplies.empty(); });
    EXPECT_EQ(shell.terminationReplies, std::vector{false});
    EXPECT_TRUE(clips->calls.contains("resume"));
    EXPECT_FALSE(shell.delegate->isTerminating());
}

TEST_F(Recording, AFailedClipDrainIsAmongTheQuitFailures) {
    clips->drainError = "clip manifest failed";
    shell.alertAnswer = L10n::quitWithoutSaving();
    ASSERT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    runUntil([&] { return !shell.terminationReplies.empty(); });
    ASSERT_FALSE(shell.alerts.isEmpty());
    EXPECT_TRUE(shell.alerts.back().contains("clip manifest failed"));
}
