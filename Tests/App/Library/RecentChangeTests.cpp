// Changes of items from the library window over real stores and workspaces: tags and rename
// through their sheets, keep and trash, through an open window when the item has one.

#include "App/Library/RecentLibraryFixture.h"

#include "App/Library/LibraryFailureColor.h"
#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentSegments.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Localisation/L10n.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class RecentChangeTests : public RecentLibraryFixture {
protected:
    // Opens the tag sheet on the selection and applies `text`.
    void applyTags(const std::vector<QUuid>& ids, const QString& text) {
        select(ids);
        answerSheet = nullptr;
        controller->editTags();
        ASSERT_TRUE(answerSheet);
        std::exchange(answerSheet, nullptr)(text);
        settleChanges();
    }
    void rename(const QUuid& id, const QString& title) {
        select({id});
        answerSheet = nullptr;
        controller->renameSelected();
        ASSERT_TRUE(answerSheet);
        std::exchange(answerSheet, nullptr)(title);
    }
    QStringList tagsOf(const QUuid& id) {
        return runUntilComplete(library->searchRecord(id)).value().tags;
    }
    bool noteIsRed() const {
        return controller->note()->color().name() == libraryFailureColor().name();
    }
};

TEST_F(RecentChangeTests, TheTagSheetSplitsTrimsAndLeavesTheRulesToTheStore) {
    const ShotDocument shot = storeShot(QStringLiteral("Tagged"));
    ASSERT_TRUE(runUntilComplete(library->setTags(shot.id, {"a", "b"})).hasValue());
    showLibrary();
    select({shot.id});
    controller->editTags();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts.back().text, QStringLiteral("a, b"));
    EXPECT_EQ(prompts.back().message, L10n::libraryTags());
    EXPECT_EQ(prompts.back().informative, L10n::libraryTagsHelp());
    answerSheet(QStringLiteral("b,  c ,,d"));
    settleChanges();
    EXPECT_EQ(tagsOf(shot.id), QStringList({"b", "c", "d"}));

    applyTags({shot.id}, QStringLiteral("A , a"));
    EXPECT_EQ(tagsOf(shot.id), QStringList({"A"}));

    applyTags({shot.id}, QString());
    EXPECT_TRUE(tagsOf(shot.id).isEmpty());
}

TEST_F(RecentChangeTests, TagsAndTitlesTheStoreRefusesShowInRedAndChangeNothing) {
    const ShotDocument shot = storeShot(QStringLiteral("Kept as is"));
    ASSERT_TRUE(runUntilComplete(library->setTags(shot.id, {"old"})).hasValue());
    showLibrary();
    QStringList many;
    for (int index = 0; index < 33; ++index)
        many.append(QStringLiteral("t%1").arg(index));
    const QString cases[] = {many.join(QLatin1Char(',')), QString(129, QLatin1Char('x')),
                             QStringLiteral("bell\u0007")};
    for (const QString& text : cases) {
        SCOPED_TRACE(text.left(20).toStdString());
        applyTags({shot.id}, text);
        EXPECT_EQ(controller->note()->text(), L10n::invalidDocument());
        EXPECT_TRUE(noteIsRed());
        EXPECT_EQ(tagsOf(shot.id), QStringList({"old"}));
    }
    for (const QString& title : {QStringLiteral("   "), QString(4097, QLatin1Char('t'))}) {
        rename(shot.id, title);
        settleChanges();
        EXPECT_EQ(controller->note()->text(), L10n::invalidDocument());
        EXPECT_EQ(storedShot(shot.id).title, QStringLiteral("Kept as is"));
    }
}

TEST_F(RecentChangeTests, ASheetCancelledChangesNothing) {
    const ShotDocument shot = storeShot(QStringLiteral("Shot"));
    showLibrary();
    select({shot.id});
    controller->renameSelected();
    ASSERT_TRUE(answerSheet);
    EXPECT_EQ(prompts.back().text, QStringLiteral("Shot"));
    answerSheet(std::nullopt);
    EXPECT_EQ(controller->runningChanges(), 0u);
}

TEST_F(RecentChangeTests, RenamingAStoredShotTrimsAndRenamingToTheSameTitleWritesNothing) {
    const ShotDocument shot = storeShot(QStringLiteral("Before"));
    showLibrary();
    rename(shot.id, QStringLiteral(" After "));
    settleChanges();
    EXPECT_EQ(storedShot(shot.id).title, QStringLiteral("After"));
    EXPECT_EQ(listed(shot.id)->shot()->title, QStringLiteral("After"));

    // A refused title turns the note red; the reload after a successful change clears it.
    rename(shot.id, QStringLiteral(" "));
    settleChanges();
    ASSERT_TRUE(noteIsRed());
    const ShotDocument renamed = storedShot(shot.id);
    rename(shot.id, QStringLiteral("After"));
    settleChanges();
    EXPECT_EQ(storedShot(shot.id).revision, renamed.revision);
    EXPECT_EQ(storedShot(shot.id).modifiedAt, renamed.modifiedAt);
    EXPECT_FALSE(noteIsRed());
    EXPECT_EQ(controller->note()->text(), L10n::recentsNote(1));
}

TEST_F(RecentChangeTests, AnOpenShotIsRenamedAndKeptThroughItsWindow) {
    const ShotDocument shot = storeShot(QStringLiteral("Open"));
    ShotController* open = openShot(shot.id);
    ASSERT_NE(open, nullptr);
    showLibrary();
    const int writesBefore = shotStore->checkpoints;
    shotStore->holdCheckpoints = true;
    rename(shot.id, QStringLiteral("Through the window"));
    ASSERT_TRUE(becomes([&] { return !shotStore->held.empty(); }));
    // A second rename while the first waits for the window's write is dropped.
    select({shot.id});
    answerSheet = nullptr;
    controller->renameSelected();
    EXPECT_FALSE(answerSheet);
    shotStore->holdCheckpoints = false;
    shotStore->releaseHeld();
    settleChanges();
    EXPECT_EQ(open->session()->document().title, QStringLiteral("Through the window"));
    EXPECT_EQ(storedShot(shot.id).title, QStringLiteral("Through the window"));
    EXPECT_EQ(shotStore->checkpoints, writesBefore + 1);
    EXPECT_EQ(listed(shot.id)->shot()->title, QStringLiteral("Through the window"));

    select({shot.id});
    controller->toggleKeep();
    settleChanges();
    EXPECT_TRUE(open->session()->document().kept);
    EXPECT_TRUE(storedShot(shot.id).kept);
    EXPECT_TRUE(listed(shot.id)->isKept());
}

// A failed window checkpoint used to be reported as a successful change.
TEST_F(RecentChangeTests, AFailedWindowCheckpointFailsTheChangeWithTheWritersError) {
    const ShotDocument shot = storeShot(QStringLiteral("Stored"));
    ShotController* open = openShot(shot.id);
    ASSERT_NE(open, nullptr);
    showLibrary();
    shotStore->failCheckpoints = true;
    rename(shot.id, QStringLiteral("Never stored"));
    settleChanges();
    EXPECT_EQ(controller->note()->text(), QStringLiteral("The disk is full."));
    EXPECT_TRUE(noteIsRed());
    EXPECT_EQ(listed(shot.id)->shot()->title, QStringLiteral("Stored"));

    select({shot.id});
    controller->toggleKeep();
    settleChanges();
    EXPECT_EQ(controller->note()->text(), QStringLiteral("The disk is full."));
    EXPECT_FALSE(listed(shot.id)->isKept());
    EXPECT_FALSE(storedShot(shot.id).kept);
}

TEST_F(RecentChangeTests, KeepDecidesOnceForTheWholeSelection) {
    const ShotDocument kept = storeShot(QStringLiteral("Kept"));
    const ClipDocument clip = storeClip(QStringLiteral("Clip"));
    ASSERT_TRUE(runUntilComplete(library->setKept(kept.id, true)).hasValue());
    showLibrary();
    select({kept.id, clip.id});
    controller->toggleKeep();
    settleChanges();
    EXPECT_TRUE(listed(kept.id)->isKept());
    EXPECT_TRUE(listed(clip.id)->isKept());
    EXPECT_EQ(controller->keepButton()->text(), L10n::unkeep());

    select({kept.id, clip.id});
    controller->toggleKeep();
    settleChanges();
    EXPECT_FALSE(storedShot(kept.id).kept);
    EXPECT_FALSE(runUntilComplete(clipStore->metadata(clip.id)).value().kept);
}

TEST_F(RecentChangeTests, KeepRefusesASelectionWithATrashedItem) {
    const ShotDocument shot = storeShot(QStringLiteral("Shot"));
    const ShotDocument trashed = storeShot(QStringLiteral("Trashed"));
    ASSERT_TRUE(runUntilComplete(library->setTrashed(trashed.id, true)).hasValue());
    showLibrary();
    controller->filter()->setSelectedSegment(2);
    controller->reload();
    settle();
    select({trashed.id});
    controller->toggleKeep();
    EXPECT_EQ(controller->runningChanges(), 0u);
    EXPECT_FALSE(storedShot(shot.id).kept);
}

TEST_F(RecentChangeTests, TrashingClosesAnOpenShotFirstAndRestoreBringsItBack) {
    const ShotDocument shot = storeShot(QStringLiteral("Open"));
    ASSERT_NE(openShot(shot.id), nullptr);
    showLibrary();
    select({shot.id});
    controller->toggleTrash();
    settleChanges();
    EXPECT_EQ(shots->shot(shot.id), nullptr);
    EXPECT_TRUE(storedShot(shot.id).trashedAt);
    EXPECT_EQ(rowOf(shot.id), -1);

    controller->filter()->setSelectedSegment(2);
    controller->reload();
    settle();
    select({shot.id});
    controller->toggleTrash();
    settleChanges();
    EXPECT_FALSE(storedShot(shot.id).trashedAt);
    EXPECT_EQ(rowOf(shot.id), -1);
}

TEST_F(RecentChangeTests, AClipWhoseWindowStaysOpenIsNotTrashed) {
    clipWindowsRefuseClosing = true;
    const ClipDocument clip = storeClip(QStringLiteral("Busy clip"));
    ASSERT_NE(openClip(clip.id), nullptr);
    showLibrary();
    select({clip.id});
    controller->toggleTrash();
    settleChanges();
    EXPECT_EQ(controller->note()->text(), L10n::clipBusy());
    EXPECT_FALSE(runUntilComplete(clipStore->metadata(clip.id)).value().trashedAt);
    EXPECT_NE(rowOf(clip.id), -1);
}

TEST_F(RecentChangeTests, AChangeThatFailsDuringTheQuitIsReportedByTheQuit) {
    const ShotDocument shot = storeShot(QStringLiteral("Stored"));
    ShotController* open = openShot(shot.id);
    ASSERT_NE(open, nullptr);
    showLibrary();
    shotStore->failCheckpoints = true;
    shotStore->holdCheckpoints = true;
    rename(shot.id, QStringLiteral("Late"));
    ASSERT_TRUE(becomes([&] { return !shotStore->held.empty(); }));
    controller->stopAcceptingChanges();
    auto quit = spawnDetached(MainExecutor::shared(), controller->prepareToTerminate());
    shotStore->releaseHeld();
    EXPECT_EQ(runUntilComplete(quit), QStringList({QStringLiteral("The disk is full.")}));
    EXPECT_EQ(controller->runningChanges(), 0u);
}

} // namespace
} // namespace vistrel
