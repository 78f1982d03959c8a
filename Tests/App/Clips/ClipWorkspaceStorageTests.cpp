#include "ClipWorkspaceFixture.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QFileInfo>

namespace vistrel::testing {
namespace {

struct ClipWorkspaceCheckpoints : ClipWorkspaceFixture {
    std::exception_ptr waitError() {
        try {
            runUntilComplete(workspace->waitForCheckpoints());
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    }

    ClipDocument renamed(ClipDocument document, const QString& title) {
        document.title = title;
        ++document.revision;
        return document;
    }
};

TEST_F(ClipWorkspaceCheckpoints, BurstWhileWritingCostsTwoWrites) {
    const ClipSnapshot clip = adopted("movie");
    const QString manifest = QFileInfo(clip.sourceURL.toLocalFile()).path() + "/clip.json";
    ClipDocument document = renamed(clip.document, "one");
    workspace->checkpoint(document);
    runUntil([&] {
        QFile file(manifest);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"one\"");
    });
    for (const QString title : {"two", "three", "four"}) {
        document = renamed(document, title);
        workspace->checkpoint(document);
    }
    EXPECT_EQ(waitError(), nullptr);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(runUntilComplete(store->metadata(clip.document.id)).value().title, "four");
}

TEST_F(ClipWorkspaceCheckpoints, LaterSuccessClearsAFailure) {
    const ClipSnapshot clip = adopted("movie");
    workspace->functionalCheckpointError =
        std::make_exception_ptr(ClipError(ClipError::clipDomain, "disk full"));
    workspace->checkpoint(renamed(clip.document, "one"));
    const std::exception_ptr failed = waitError();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(clipError(failed).domain(), ClipError::clipDomain);
    EXPECT_EQ(clipError(failed).description(), "disk full");
    EXPECT_EQ(errors, QStringList{"disk full"});
    EXPECT_TRUE(workspace->hasCheckpointFailure(clip.document.id));

    workspace->functionalCheckpointError = nullptr;
    workspace->checkpoint(renamed(clip.document, "two"));
    EXPECT_EQ(waitError(), nullptr);
    EXPECT_FALSE(workspace->hasCheckpointFailure(clip.document.id));
}

TEST_F(ClipWorkspaceCheckpoints, TwoFailedClipsGiveOneErrorWithOneText) {
    const ClipSnapshot first = adopted("first");
    const ClipSnapshot second = adopted("second");
    // A changed source fact is refused; a clip whose manifests are gone does not read.
    ClipDocument resized = renamed(first.document, "resized");
    resized.pixelSize = {320, 240};
    const QString folder = QFileInfo(second.sourceURL.toLocalFile()).path();
    ASSERT_TRUE(QFile::remove(folder + "/clip.json"));
    QFile::remove(folder + "/clip.previous.json");
    workspace->checkpoint(resized);
    workspace->checkpoint(renamed(second.document, "lost"));
    const std::exception_ptr failed = waitError();
    ASSERT_NE(failed, nullptr);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_NE(errors[0], errors[1]);
    EXPECT_TRUE(errors.contains(clipError(failed).description()));
}

TEST_F(ClipWorkspaceCheckpoints, NothingPendingReturnsAtOnce) {
    EXPECT_EQ(waitError(), nullptr);
    EXPECT_TRUE(runUntilComplete(workspace->checkpointOpenClips()));
}

using ClipWorkspaceQuit = ClipWorkspaceFixture;

TEST_F(ClipWorkspaceQuit, DrainReturnsOnceTheRecorderSettled) {
    recorder->holdsQuit = true;
    const auto drain = spawnDetached(MainExecutor::shared(), workspace->prepareToTerminate());
    runUntil([&] { return recorder->quits == 1; });
    EXPECT_FALSE(workspace->isAccepting());
    EXPECT_FALSE(drain.isFinished());

    // A recording handed off meanwhile is stored and opens nothing; an export is refused.
    runUntilComplete(recorder->callbacks.onRecording(stage("recording"), false, Point{}));
    EXPECT_EQ(storedClips().size(), 1u);
    EXPECT_EQ(builds, 0);
    bool busy = false;
    const ClipSnapshot stored = runUntilComplete(store->load(storedClips()[0].id)).value();
    EXPECT_FALSE(workspace->exportClip(
        stored, {}, QUrl::fromLocalFile("/tmp/x.mp4"),
        [&](std::exception_ptr error) { busy = clipError(error).failure() == ClipFailure::busy; }));
    EXPECT_TRUE(busy);

    recorder->quit.resume();
    runUntilComplete(drain);
    EXPECT_TRUE(outputFailures.isEmpty());
}

TEST_F(ClipWorkspaceQuit, RecorderIssueIsReportedAndDoesNotStopTheDrain) {
    recorder->issue = std::make_exception_ptr(ClipError(ClipError::clipDomain, "not confirmed"));
    runUntilComplete(workspace->prepareToTerminate());
    EXPECT_EQ(outputFailures, QStringList{"not confirmed"});
}

TEST_F(ClipWorkspaceQuit, DrainWritesOpenClipsAndThrowsARecordedFailure) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    open(clip.document.id)->session().setKept(true);
    workspace->functionalCheckpointError =
        std::make_exception_ptr(ClipError(ClipError::clipDomain, "disk full"));
    EXPECT_THROW(runUntilComplete(workspace->prepareToTerminate()), ClipError);

    workspace->functionalCheckpointError = nullptr;
    workspace->resume();
    runUntilComplete(workspace->prepareToTerminate());
    EXPECT_TRUE(runUntilComplete(store->metadata(clip.document.id)).value().kept);
}

TEST_F(ClipWorkspaceQuit, FinalPassWaitsForTheUser) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    TestClipController* window = open(clip.document.id);

    window->sheet = true;
    EXPECT_FALSE(runUntilComplete(workspace->checkpointOpenClips()));
    EXPECT_TRUE(window->errors.isEmpty());
    window->sheet = false;

    window->trimRowVisible = true;
    const ClipRange stored = clip.document.range;
    window->draft = ClipRange{stored.start, ClipTime{stored.end.value / 2, stored.end.timescale}};
    EXPECT_FALSE(runUntilComplete(workspace->checkpointOpenClips()));
    EXPECT_EQ(window->errors,
              QStringList{ClipError::trimDomain + ": " + L10n::clipTrimApplyOrCancel()});

    // Typed text that matches the stored range passes once it is committed.
    window->typedRange = stored;
    EXPECT_TRUE(runUntilComplete(workspace->checkpointOpenClips()));
}

TEST_F(ClipWorkspaceQuit, ChangeDuringAPassRunsAnother) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->present(clip, std::nullopt, true));
    TestClipController* window = open(clip.document.id);
    int checks = 0;
    window->onSheetQuery = [&] {
        // The second check ends the first pass: the title changed after its snapshot.
        if (++checks == 2)
            window->session().setTitle("Changed");
    };
    EXPECT_TRUE(runUntilComplete(workspace->checkpointOpenClips()));
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(runUntilComplete(store->metadata(clip.document.id)).value().title, "Changed");
}

} // namespace
} // namespace vistrel::testing
