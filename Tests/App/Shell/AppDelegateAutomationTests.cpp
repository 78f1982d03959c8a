#include "RecordingFakes.h"
#include "ShellFakes.h"

#include "App/Intents/AppAutomationBridge.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Action = AutomationRequest::Action;
using Mode = AutomationRequest::CaptureMode;
using Status = AutomationResponse::Status;
using Phase = ShellRecorder::Phase;

ImageAsset::Pointer picture() {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    return *ImageAsset::fromImage(image, QUuid::createUuid());
}

AutomationRequest request(Action action, std::optional<Mode> mode = std::nullopt) {
    AutomationRequest made;
    made.id = QUuid::createUuid();
    made.action = action;
    made.captureMode = mode;
    return made;
}

// A launched delegate over fakes whose capture service works once started.
struct Automation : ::testing::Test {
    FakeClipWorkspace* clips = nullptr;
    FakeScrollCapture* scroll = nullptr;
    FakePalette* palette = nullptr;
    // What recognition answers; parked while `recognition` is set.
    QString recognized = QStringLiteral("Hello 안녕");
    std::optional<ParkedContinuation<>> recognition;
    int recognitions = 0;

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
                               auto made = std::make_unique<FakePalette>();
                               palette = made.get();
                               return made;
                           };
                           environment.recognizeText = [this](RenderSnapshot) {
                               return recognize();
                           };
                       }};

    Automation() {
        shell.capture->worksOnStart = true;
        shell.delegate->applicationDidFinishLaunching();
    }

    Task<QString> recognize() {
        ++recognitions;
        if (recognition)
            co_await recognition->untilResumedOrCancelled();
        co_return recognized;
    }

    TaskHandle<AutomationResponse> send(const AutomationRequest& sent) {
        return spawnDetached(MainExecutor::shared(),
                             shell.delegate->automationRouter().execute(sent));
    }
    AutomationResponse run(const AutomationRequest& sent) { return runUntilComplete(send(sent)); }

    // A capture request under way: the service is working and the delegate waits.
    TaskHandle<AutomationResponse> startCapture(Mode mode) {
        auto running = send(request(Action::capture, mode));
        runUntil(
            [&] { return shell.delegate->hasAutomationCaptureWaiter() || running.isFinished(); });
        return running;
    }

    QUuid openShot(const QString& title = QStringLiteral("Open")) {
        auto session = std::make_unique<DocumentSession>(picture(), title);
        const QUuid id = session->document().id;
        (void)shell.workspace->present(std::move(session), {});
        return id;
    }

    ShellCaptureService::Callbacks& callbacks() { return shell.capture->callbacks; }

    // The palette is made on its first show, which starts the session it sits in.
    FakePalette& makePalette() {
        if (!palette) {
            shell.delegate->showCapturePalette();
            shell.capture->working = false;
        }
        return *palette;
    }
};

TEST_F(Automation, LaunchPublishesTheRouterAndQuittingRefusesEveryAction) {
    EXPECT_EQ(AppAutomationBridge::router, &shell.delegate->automationRouter());
    ASSERT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    for (const AutomationRequest& sent :
         {request(Action::library), request(Action::cancelCapture),
          request(Action::capture, Mode::region), request(Action::hideReferences)}) {
        const AutomationResponse answer = run(sent);
        EXPECT_EQ(answer.status, Status::failed);
        EXPECT_EQ(answer.message, L10n::automationNotReady());
    }
    EXPECT_TRUE(shell.capture->starts.empty());
    EXPECT_FALSE(shell.workspace->referencesHidden);
}

TEST(AutomationBeforeLaunch, EveryActionIsNotReadyWithoutAWorkspace) {
    ShellFixture shell;
    const AutomationRequest library = request(Action::library);
    const AutomationResponse answer =
        runUntilComplete(shell.delegate->automationRouter().execute(library));
    EXPECT_EQ(answer.status, Status::failed);
    EXPECT_EQ(answer.message, L10n::automationNotReady());
    EXPECT_EQ(AppAutomationBridge::router, nullptr);
}

TEST_F(Automation, ARegionCaptureAnswersWithItsStoredDocument) {
    AutomationRequest sent = request(Action::capture, Mode::region);
    sent.delaySeconds = 5;
    sent.regionPreset = CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, 800, 600};
    auto running = send(sent);
    runUntil([&] { return shell.delegate->hasAutomationCaptureWaiter(); });
    ASSERT_EQ(shell.capture->starts.size(), 1u);
    const auto& started = shell.capture->starts[0];
    EXPECT_EQ(started.mode, ShellCaptureService::Mode::region);
    EXPECT_EQ(started.delaySeconds, 5);
    EXPECT_EQ(started.regionPreset, sent.regionPreset);
    EXPECT_FALSE(started.allowsIntentSwitch);
    EXPECT_FALSE(running.isFinished());

    shell.capture->working = false;
    callbacks().onCapture(picture(), "Region", QRectF(0, 0, 40, 30));
    const AutomationResponse answer = runUntilComplete(running);
    ASSERT_EQ(shell.workspace->presented.size(), 1u);
    const QUuid made = shell.workspace->presented[0].id;
    EXPECT_EQ(answer.status, Status::completed);
    EXPECT_EQ(answer.message, L10n::automationCompleted());
    EXPECT_EQ(answer.documentID, made);
    EXPECT_EQ(answer.documentIDs, std::vector<QUuid>{made});
    EXPECT_GE(shell.workspace->checkpointWaits, 1);
    // Automation never goes to the clipboard confirmation: the shot was made.
    EXPECT_FALSE(shell.delegate->clipboardCaptureRequested());
}

TEST_F(Automation, ModesReachTheirCommands) {
    for (const Mode mode : {Mode::window, Mode::previous, Mode::all}) {
        auto running = startCapture(mode);
        (void)run(request(Action::cancelCapture));
        EXPECT_EQ(runUntilComplete(running).status, Status::cancelled);
    }
    ASSERT_EQ(shell.capture->starts.size(), 2u);
    EXPECT_EQ(shell.capture->starts[0].mode, ShellCaptureService::Mode::window);
    EXPECT_TRUE(shell.capture->starts[1].previousRegion);
    EXPECT_EQ(shell.capture->allDisplayStarts, std::vector<int>{0});
}

TEST_F(Automation, ABusyUserGetsBusyAndNothingStarts) {
    std::vector<std::pair<const char*, std::function<void(bool)>>> busyStates{
        {"palette open", [this](bool on) { makePalette().ready = on; }},
        {"recording",
         [this](bool on) { clips->fakeRecorder.current = on ? Phase::recording : Phase::idle; }},
        {"scrolling", [this](bool on) { scroll->busy = on; }},
        {"composing in the active shot",
         [this](bool on) {
             const QUuid id = openShot();
             if (on)
                 shell.workspace->composing.insert(id);
             else
                 shell.workspace->composing.clear();
         }},
        {"selection under way", [this](bool on) { shell.capture->working = on; }},
    };
    for (const auto& [name, set] : busyStates) {
        set(true);
        const std::size_t starts = shell.capture->starts.size();
        const AutomationResponse answer = run(request(Action::capture, Mode::region));
        EXPECT_EQ(answer.status, Status::failed) << name;
        EXPECT_EQ(answer.message, L10n::automationBusy()) << name;
        EXPECT_EQ(shell.capture->starts.size(), starts) << name;
        set(false);
    }
}

TEST_F(Automation, AGateThatDeclinesIsNotReady) {
    makePalette().dispatching = true;
    const AutomationResponse answer = run(request(Action::capture, Mode::region));
    EXPECT_EQ(answer.status, Status::failed);
    EXPECT_EQ(answer.message, L10n::automationNotReady());
    EXPECT_FALSE(shell.delegate->hasAutomationCaptureWaiter());
}

TEST_F(Automation, ACancelRequestEndsTheSelectionAndTheCapturesWait) {
    auto running = startCapture(Mode::region);
    ASSERT_TRUE(shell.capture->working);
    const AutomationResponse cancel = run(request(Action::cancelCapture));
    EXPECT_EQ(cancel.status, Status::completed);
    EXPECT_FALSE(shell.capture->working);
    const AutomationResponse answer = runUntilComplete(running);
    EXPECT_EQ(answer.status, Status::cancelled);
    EXPECT_EQ(answer.message, L10n::cancel());
    // With nothing under way a cancel still completes.
    EXPECT_EQ(run(request(Action::cancelCapture)).status, Status::completed);
}

TEST_F(Automation, AUserCancelOrAnInterruptionAnswersCancelled) {
    for (const auto& end : std::vector<std::function<void()>>{
             [this] { shell.capture->cancel(true); }, [this] { callbacks().onInterrupted(); }}) {
        auto running = startCapture(Mode::region);
        end();
        EXPECT_EQ(runUntilComplete(running).status, Status::cancelled);
        shell.capture->working = false;
    }
}

TEST_F(Automation, AllDisplaysWithOneFailureNamesTheOthers) {
    auto running = startCapture(Mode::all);
    shell.capture->working = false;
    callbacks().onFullDisplayCapture({{1, picture(), "A", QRectF(0, 0, 10, 10), false},
                                      {3, picture(), "C", QRectF(20, 0, 10, 10), true}},
                                     {{2, {QStringLiteral("Display 2 went away"), false}}});
    const AutomationResponse answer = runUntilComplete(running);
    ASSERT_EQ(shell.workspace->presented.size(), 2u);
    const std::vector<QUuid> made{shell.workspace->presented[0].id,
                                  shell.workspace->presented[1].id};
    EXPECT_EQ(answer.status, Status::failed);
    EXPECT_EQ(answer.message, QStringLiteral("Display 2 went away"));
    EXPECT_EQ(answer.documentIDs, made);
    EXPECT_EQ(answer.documentID, made.back());
    // The script was told; the user sees no alert.
    EXPECT_TRUE(shell.alerts.isEmpty());

    running = startCapture(Mode::all);
    shell.capture->working = false;
    callbacks().onFullDisplayCapture({},
                                     {{1, {QStringLiteral("one")}}, {2, {QStringLiteral("two")}}});
    const AutomationResponse none = runUntilComplete(running);
    EXPECT_EQ(none.message, QStringLiteral("one\ntwo"));
    EXPECT_EQ(none.documentIDs, std::vector<QUuid>());
    EXPECT_EQ(none.documentID, std::nullopt);
}

TEST_F(Automation, OnlyDocumentsReadBackFromTheStoreCount) {
    auto running = startCapture(Mode::all);
    shell.capture->working = false;
    // The fake store reads every presented document but the one made unreadable below.
    callbacks().onFullDisplayCapture({{1, picture(), "A", QRectF(), false}}, {});
    shell.workspace->unreadable.insert(shell.workspace->presented[0].id);
    const AutomationResponse answer = runUntilComplete(running);
    EXPECT_EQ(answer.status, Status::failed);
    EXPECT_TRUE(answer.message.startsWith(QStringLiteral("Unreadable")));
    EXPECT_EQ(answer.documentIDs, std::vector<QUuid>());
}

TEST_F(Automation, ACaptureErrorGoesToTheScriptNotToAnAlert) {
    auto running = startCapture(Mode::region);
    shell.capture->working = false;
    callbacks().onError({QStringLiteral("Screen recording is not allowed"), true});
    const AutomationResponse answer = runUntilComplete(running);
    EXPECT_EQ(answer.status, Status::failed);
    EXPECT_EQ(answer.message, QStringLiteral("Screen recording is not allowed"));
    EXPECT_TRUE(shell.alerts.isEmpty());
}

TEST_F(Automation, QuittingEndsAWaitingCaptureAsCancelled) {
    auto running = startCapture(Mode::region);
    ASSERT_EQ(shell.delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    const AutomationResponse answer = runUntilComplete(running);
    EXPECT_EQ(answer.status, Status::cancelled);
    EXPECT_EQ(answer.message, L10n::cancel());
    runUntil([&] { return !shell.terminationReplies.empty(); });
    EXPECT_EQ(shell.terminationReplies, std::vector<bool>{true});
}

TEST_F(Automation, TextIsReadFromTheActiveShotOrAStoredDocument) {
    EXPECT_EQ(run(request(Action::recognizeText)).message, L10n::automationNoImage());

    const QUuid active = openShot();
    const AutomationResponse open = run(request(Action::recognizeText));
    EXPECT_EQ(open.status, Status::completed);
    EXPECT_EQ(open.documentID, active);
    EXPECT_EQ(open.text, recognized);

    const RenderSnapshot stored = DocumentSession(picture(), "Stored").snapshot();
    shell.workspace->library.emplace(stored.document().id, stored);
    AutomationRequest byID = request(Action::recognizeText);
    byID.documentID = stored.document().id;
    const AutomationResponse closed = run(byID);
    EXPECT_EQ(closed.status, Status::completed);
    EXPECT_EQ(closed.documentID, stored.document().id);
}

TEST_F(Automation, TextRefusesBusyTrashedChangedAndClosingShots) {
    const QUuid id = openShot();
    shell.workspace->composing.insert(id);
    EXPECT_EQ(run(request(Action::recognizeText)).message, L10n::automationBusy());
    shell.workspace->composing.clear();

    RenderSnapshot trashed = DocumentSession(picture(), "Trashed").snapshot();
    ShotDocument document = trashed.document();
    document.trashedAt = QDateTime::currentDateTimeUtc();
    trashed = RenderSnapshot(trashed.asset(), document, trashed.assets());
    shell.workspace->library.emplace(document.id, trashed);
    AutomationRequest byID = request(Action::recognizeText);
    byID.documentID = document.id;
    EXPECT_EQ(run(byID).message, L10n::automationNoImage());

    recognition.emplace();
    auto edited = send(request(Action::recognizeText));
    runUntil([&] { return recognition->isParked(); });
    EditState edits;
    edits.crop = PixelRect{0, 0, 20, 15};
    ASSERT_TRUE(shell.workspace->session(id)->commit(edits));
    recognition->resume();
    EXPECT_EQ(runUntilComplete(edited).message, L10n::libraryItemChanged());

    recognition.emplace();
    auto closing = send(request(Action::recognizeText));
    runUntil([&] { return recognition->isParked(); });
    shell.workspace->closing.insert(id);
    recognition->resume();
    EXPECT_EQ(runUntilComplete(closing).status, Status::cancelled);
}

TEST_F(Automation, CopyAnswersWithTheClipboardsOutcome) {
    const RenderSnapshot stored = DocumentSession(picture(), "Stored").snapshot();
    AutomationRequest copy = request(Action::copyImage);
    copy.documentID = stored.document().id;
    const AutomationResponse copied = run(copy);
    EXPECT_EQ(copied.status, Status::completed);
    EXPECT_EQ(copied.documentID, copy.documentID);
    EXPECT_EQ(shell.workspace->copyRequests, std::vector<QUuid>{*copy.documentID});

    using Result = ShellShotWorkspace::CopyResult;
    shell.workspace->copyOutcome = ShellShotWorkspace::CopyOutcome{Result::superseded, {}};
    copy.id = QUuid::createUuid();
    const AutomationResponse superseded = run(copy);
    EXPECT_EQ(superseded.status, Status::cancelled);
    EXPECT_EQ(superseded.message, L10n::cancel());

    shell.workspace->copyOutcome = ShellShotWorkspace::CopyOutcome{Result::failed, "Board gone"};
    copy.id = QUuid::createUuid();
    const AutomationResponse failed = run(copy);
    EXPECT_EQ(failed.status, Status::failed);
    EXPECT_EQ(failed.message, QStringLiteral("Board gone"));
    EXPECT_EQ(failed.documentID, copy.documentID);

    shell.workspace->copyOutcome.reset();
    (void)openShot();
    EXPECT_EQ(run(request(Action::copyImage)).message, L10n::automationBusy());
}

TEST_F(Automation, ExportOpensOnTheActiveShotOnly) {
    EXPECT_EQ(run(request(Action::exportDialog)).message, L10n::automationNoImage());
    const QUuid id = openShot();
    const AutomationResponse answer = run(request(Action::exportDialog));
    EXPECT_EQ(answer.status, Status::started);
    EXPECT_EQ(answer.message, L10n::automationStarted());
    EXPECT_EQ(answer.documentID, id);
    EXPECT_EQ(shell.workspace->exports, std::vector<QUuid>{id});
}

TEST_F(Automation, ReferencesHideAndShow) {
    EXPECT_EQ(run(request(Action::hideReferences)).status, Status::completed);
    EXPECT_TRUE(shell.workspace->referencesHidden);
    EXPECT_EQ(run(request(Action::restoreReferences)).status, Status::completed);
    EXPECT_FALSE(shell.workspace->referencesHidden);
}

TEST(AutomationAddresses, SixteenEarlyAddressesRunInOrderAfterLaunch) {
    ShellFixture shell;
    QStringList addresses;
    for (int index = 0; index < 17; ++index) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        addresses.append(
            QStringLiteral("ombrix://references?state=%1&id=%2")
                .arg(index % 2 ? QStringLiteral("shown") : QStringLiteral("hidden"), id));
    }
    // Before launch every address waits; the seventeenth is dropped.
    shell.delegate->openItems(addresses);
    shell.delegate->applicationDidFinishLaunching();
    auto& router = shell.delegate->automationRouter();
    runUntil([&] { return shell.workspace->referenceCalls.size() == 16; });
    QStringList expected;
    for (int index = 0; index < 16; ++index)
        expected.append(index % 2 ? "show" : "hide");
    EXPECT_EQ(shell.workspace->referenceCalls, expected);
    for (int index = 0; index < 17; ++index) {
        const auto parsed = AutomationRequest::parse(addresses[index]);
        ASSERT_TRUE(parsed);
        const AutomationResponse again = runUntilComplete(router.execute(*parsed));
        EXPECT_EQ(again.replayed, index < 16) << index;
    }
    // The seventeenth (hide) ran only now.
    EXPECT_EQ(shell.workspace->referenceCalls.size(), 17);
    EXPECT_TRUE(shell.workspace->referencesHidden);
}

TEST(AutomationAddresses, AnAddressThatDoesNotParseChangesNothing) {
    ShellFixture shell;
    shell.delegate->applicationDidFinishLaunching();
    shell.delegate->openItems({QStringLiteral("ombrix://references?state=Hidden"),
                               QStringLiteral("ombrix://capture?delay=3")});
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell.workspace->referencesHidden);
    EXPECT_TRUE(shell.capture->starts.empty());
    EXPECT_FALSE(shell.delegate->automationRouter().isRunning());
}

TEST(AutomationAddresses, AForwardedAddressRunsAndCanBeCancelled) {
    ShellFixture shell;
    shell.capture->worksOnStart = true;
    shell.delegate->applicationDidFinishLaunching();
    shell.delegate->openItems({QStringLiteral("ombrix://capture?delay=+5")});
    runUntil([&] { return !shell.capture->starts.empty(); });
    EXPECT_EQ(shell.capture->starts[0].delaySeconds, 5);
    shell.delegate->openItems({QStringLiteral("ombrix://cancel")});
    runUntil([&] { return !shell.delegate->hasAutomationCaptureWaiter(); });
}

} // namespace
