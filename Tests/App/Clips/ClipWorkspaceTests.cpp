#include "ClipWorkspaceFixture.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace vistrel::testing {
namespace {

struct ClipWorkspaceHandoff : ClipWorkspaceFixture {
    std::exception_ptr handOff(const QString& path, bool interrupted = false) {
        try {
            runUntilComplete(recorder->callbacks.onRecording(path, interrupted, Point{40, 30}));
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    }
};

TEST_F(ClipWorkspaceHandoff, RecordingOpensItsWindowNearTheCapture) {
    EXPECT_EQ(handOff(stage("recording")), nullptr);
    const auto clips = storedClips();
    ASSERT_EQ(clips.size(), 1u);
    TestClipController* window = open(clips[0].id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->center, (Point{40, 30}));
    EXPECT_EQ(window->shows, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(ClipWorkspaceHandoff, RecordingWhileNotAcceptingIsStoredWithoutWindow) {
    runUntilComplete(workspace->prepareToTerminate());
    const QString staged = stage("recording");
    EXPECT_EQ(handOff(staged, true), nullptr);
    const auto clips = storedClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_TRUE(clips[0].interrupted);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(changes, 1);
    // The recorder settles its own file.
    EXPECT_TRUE(QFileInfo::exists(staged));
}

TEST_F(ClipWorkspaceHandoff, WindowThatFailsToOpenLeavesTheHandoffSucceeded) {
    ClipWorkspaceServices services;
    services.store = store;
    auto fake = std::make_unique<FakeWorkspaceRecorder>();
    recorder = fake.get();
    services.recorder = std::move(fake);
    services.makeController = [](ClipControllerRequest) -> std::unique_ptr<ClipController> {
        throw ClipError(ClipError::clipDomain, "no window");
    };
    workspace = std::make_unique<ClipWorkspace>(root(), std::move(services));
    workspace->onError = [this](std::exception_ptr error) {
        errors.append(clipErrorDescription(error));
    };
    workspace->changed = [this] { ++changes; };

    EXPECT_EQ(handOff(stage("recording")), nullptr);
    EXPECT_EQ(storedClips().size(), 1u);
    EXPECT_EQ(errors, QStringList{"no window"});
    EXPECT_EQ(changes, 1);
}

TEST_F(ClipWorkspaceHandoff, AdoptionFailureGoesBackToTheRecorder) {
    const std::exception_ptr error = handOff(staging() + "/missing.mp4");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(clipError(error).domain(), ClipError::storeDomain);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ClipWorkspaceHandoff, GoneWorkspaceCancelsTheHandoff) {
    const auto handoff = recorder->callbacks.onRecording;
    auto owned = std::move(workspace);
    owned.reset();
    EXPECT_TRUE(isCancellationError([&] {
        try {
            runUntilComplete(handoff(stage("recording"), false, Point{}));
            return std::exception_ptr();
        } catch (...) {
            return std::current_exception();
        }
    }()));
}

TEST_F(ClipWorkspaceHandoff, StartAndCancelHandTheFocusBackAndErrorsAreReported) {
    recorder->callbacks.onStart();
    recorder->callbacks.onCancel();
    EXPECT_EQ(focusReleases, 2);
    recorder->callbacks.onError(std::make_exception_ptr(ClipError(ClipError::clipDomain, "lost")));
    EXPECT_EQ(outputFailures, QStringList{"lost"});
    EXPECT_EQ(errors, QStringList{"lost"});
}

using ClipWorkspacePresent = ClipWorkspaceFixture;

TEST_F(ClipWorkspacePresent, OpenClipIsBroughtForwardWithoutSecondWindow) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    TestClipController* window = open(clip.document.id);
    ASSERT_NE(window, nullptr);
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    runUntilComplete(workspace->present(clip, std::nullopt, false));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(window->shows, 2);
    EXPECT_EQ(workspace->clip(clip.document.id), window);
}

TEST_F(ClipWorkspacePresent, HiddenPresentationBuildsTheWindowWithoutShowingIt) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, Point{1, 2}, false));
    TestClipController* window = open(clip.document.id);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->showPreview);
    EXPECT_EQ(window->shows, 0);
}

TEST_F(ClipWorkspacePresent, ClosingWindowIsWaitedForThenReplaced) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    TestClipController* closing = open(clip.document.id);
    closing->closeGate.emplace();
    closing->requestClose();
    const auto presented =
        spawnDetached(MainExecutor::shared(), workspace->present(clip, std::nullopt, true));
    runUntil([&] { return closing->closingTask().has_value(); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(presented.isFinished());
    EXPECT_EQ(builds, 1);

    closing->closeGate->resume();
    runUntilComplete(presented);
    EXPECT_EQ(builds, 2);
    ASSERT_NE(open(clip.document.id), nullptr);
    EXPECT_EQ(open(clip.document.id)->shows, 1);
}

TEST_F(ClipWorkspacePresent, SessionChangesAreCheckpointedAndRefreshTheWindow) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    TestClipController* window = open(clip.document.id);
    ASSERT_TRUE(window->session().setTitle("Renamed"));
    EXPECT_EQ(window->refreshes, 1);
    runUntilComplete(workspace->waitForCheckpoints());
    EXPECT_EQ(runUntilComplete(store->metadata(clip.document.id)).value().title, "Renamed");
}

struct ClipWorkspaceReopen : ClipWorkspaceFixture {
    struct Answer {
        bool arrived = false;
        std::exception_ptr error;
    };
    ClipWorkspace::Completion into(Answer& answer) {
        return [&answer](std::exception_ptr error) {
            answer.arrived = true;
            answer.error = error;
        };
    }
};

TEST_F(ClipWorkspaceReopen, SecondCallWhileOpeningStartsNothing) {
    const ClipSnapshot clip = adopted("movie");
    ParkedContinuation<> gate;
    int gateEntries = 0;
    workspace->functionalReopenGate = [&]() -> Task<void> {
        ++gateEntries;
        co_await gate;
    };
    Answer first;
    Answer second;
    workspace->reopen(clip.document.id, into(first));
    workspace->reopen(clip.document.id, into(second));
    ASSERT_TRUE(second.arrived);
    EXPECT_TRUE(isCancellationError(second.error));
    runUntil([&] { return gateEntries == 1; });
    gate.resume();
    runUntil([&] { return first.arrived; });
    EXPECT_EQ(first.error, nullptr);
    EXPECT_EQ(gateEntries, 1);
    EXPECT_EQ(builds, 1);
    runUntil([&] { return !workspace->isOpening(clip.document.id); });
}

TEST_F(ClipWorkspaceReopen, TrashedClipIsCancelledAndItsLeaseReleased) {
    const ClipSnapshot clip = adopted("movie");
    ASSERT_TRUE(runUntilComplete(store->setTrashed(clip.document.id, true)));
    Answer answer;
    workspace->reopen(clip.document.id, into(answer));
    runUntil([&] { return answer.arrived && !workspace->isOpening(clip.document.id); });
    EXPECT_TRUE(isCancellationError(answer.error));
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(runUntilComplete(store->isProtected(clip.document.id)));
}

TEST_F(ClipWorkspaceReopen, NotAcceptingAnswersAtOnce) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->prepareToTerminate());
    Answer answer;
    workspace->reopen(clip.document.id, into(answer));
    ASSERT_TRUE(answer.arrived);
    EXPECT_TRUE(isCancellationError(answer.error));
    workspace->resume();
    Answer again;
    workspace->reopen(clip.document.id, into(again));
    runUntil([&] { return again.arrived; });
    EXPECT_EQ(again.error, nullptr);
}

TEST_F(ClipWorkspaceReopen, MissingClipReportsTheStoreError) {
    Answer answer;
    workspace->reopen(QUuid::createUuid(), into(answer));
    runUntil([&] { return answer.arrived; });
    ASSERT_NE(answer.error, nullptr);
    EXPECT_FALSE(isCancellationError(answer.error));
}

using ClipWorkspaceWindows = ClipWorkspaceFixture;

TEST_F(ClipWorkspaceWindows, OnlyTheKeyClipWindowKeepsItsToolbar) {
    const ClipSnapshot first = adopted("first");
    const ClipSnapshot second = adopted("second");
    runUntilComplete(workspace->present(first, std::nullopt, true));
    runUntilComplete(workspace->present(second, std::nullopt, true));
    QWidget firstWindow;
    QWidget secondWindow;
    open(first.document.id)->widget = &firstWindow;
    open(second.document.id)->widget = &secondWindow;

    EXPECT_EQ(workspace->active(), nullptr);
    emit qGuiApp->applicationStateChanged(QGuiApplication::applicationState());
    EXPECT_FALSE(open(second.document.id)->toolbarVisible);
    EXPECT_EQ(open(second.document.id)->pauses, 1);

    firstWindow.show();
    QApplication::setActiveWindow(&firstWindow);
    EXPECT_EQ(workspace->active(), open(first.document.id));
    emit qGuiApp->applicationStateChanged(QGuiApplication::applicationState());
    EXPECT_FALSE(open(second.document.id)->toolbarVisible);
    QApplication::setActiveWindow(nullptr);
}

TEST_F(ClipWorkspaceWindows, CloseWritesTheManifestReleasesTheLeaseAndReports) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    TestClipController* window = open(clip.document.id);
    ASSERT_TRUE(window->session().setTitle("Kept title"));
    window->requestClose();
    const auto closing = window->closingTask();
    ASSERT_TRUE(closing);
    runUntilComplete(*closing);
    EXPECT_EQ(workspace->clip(clip.document.id), nullptr);
    EXPECT_FALSE(runUntilComplete(store->isProtected(clip.document.id)));
    EXPECT_EQ(runUntilComplete(store->metadata(clip.document.id)).value().title, "Kept title");
    EXPECT_GE(changes, 1);
}

TEST_F(ClipWorkspaceWindows, FailedManifestRefusesTheClose) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    workspace->functionalCheckpointError =
        std::make_exception_ptr(ClipError(ClipError::clipDomain, "disk full"));
    TestClipController* window = open(clip.document.id);
    window->requestClose();
    runUntilComplete(*window->closingTask());
    EXPECT_EQ(workspace->clip(clip.document.id), window);
    EXPECT_FALSE(window->isClosing());
    EXPECT_EQ(window->errors, QStringList{"Vistrel.ClipCheckpoint: disk full"});
    EXPECT_TRUE(runUntilComplete(store->isProtected(clip.document.id)));

    workspace->functionalCheckpointError = nullptr;
    window->requestClose();
    runUntilComplete(*window->closingTask());
    EXPECT_EQ(workspace->clip(clip.document.id), nullptr);
}

} // namespace
} // namespace vistrel::testing
