// The action state over real stores: what each selection enables, hides and titles.

#include "App/Library/RecentLibraryFixture.h"

#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentSegments.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class RecentActionStateTests : public RecentLibraryFixture {
protected:
    struct Expected {
        bool combine, guide, rename, tags, reopen, copy, exportEnabled, keep, trash, text;
    };

    void expectEnabled(const Expected& expected) {
        EXPECT_EQ(controller->combineButton()->isEnabled(), expected.combine);
        EXPECT_EQ(controller->guideButton()->isEnabled(), expected.guide);
        EXPECT_EQ(controller->renameButton()->isEnabled(), expected.rename);
        EXPECT_EQ(controller->tagsButton()->isEnabled(), expected.tags);
        EXPECT_EQ(controller->reopenButton()->isEnabled(), expected.reopen);
        EXPECT_EQ(controller->copyButton()->isEnabled(), expected.copy);
        EXPECT_EQ(controller->exportButton()->isEnabled(), expected.exportEnabled);
        EXPECT_EQ(controller->keepButton()->isEnabled(), expected.keep);
        EXPECT_EQ(controller->trashButton()->isEnabled(), expected.trash);
        EXPECT_EQ(controller->textButton()->isEnabled(), expected.text);
    }
};

TEST_F(RecentActionStateTests, SelectionsEnableHideAndTitleTheActions) {
    const ShotDocument first = storeShot(QStringLiteral("First"));
    const ShotDocument second = storeShot(QStringLiteral("Second"));
    const ClipDocument clip = storeClip(QStringLiteral("Clip"));
    showLibrary();

    // Two idle shots.
    select({first.id, second.id});
    expectEnabled({.combine = true,
                   .guide = true,
                   .rename = false,
                   .tags = true,
                   .reopen = false,
                   .copy = false,
                   .exportEnabled = true,
                   .keep = true,
                   .trash = true,
                   .text = false});
    EXPECT_EQ(controller->exportButton()->text(), L10n::libraryBulkExport());
    EXPECT_FALSE(controller->copyButton()->isHidden());
    EXPECT_TRUE(controller->textButton()->isHidden());
    EXPECT_EQ(controller->combineButton()->toolTip(), L10n::uiSelectedOnlyImages());

    // A shot and a clip: no combining, no guide.
    select({first.id, clip.id});
    expectEnabled({.combine = false,
                   .guide = false,
                   .rename = false,
                   .tags = true,
                   .reopen = false,
                   .copy = false,
                   .exportEnabled = true,
                   .keep = true,
                   .trash = true,
                   .text = false});

    // A single clip.
    select({clip.id});
    expectEnabled({.combine = false,
                   .guide = false,
                   .rename = true,
                   .tags = true,
                   .reopen = true,
                   .copy = false,
                   .exportEnabled = true,
                   .keep = true,
                   .trash = true,
                   .text = false});
    EXPECT_EQ(controller->exportButton()->text(), L10n::clipExport());
    EXPECT_TRUE(controller->copyButton()->isHidden());
    EXPECT_TRUE(controller->textButton()->isHidden());

    // A single shot: its own export window, its text, a guide but no combining.
    select({first.id});
    expectEnabled({.combine = false,
                   .guide = true,
                   .rename = true,
                   .tags = true,
                   .reopen = true,
                   .copy = true,
                   .exportEnabled = true,
                   .keep = true,
                   .trash = true,
                   .text = true});
    EXPECT_EQ(controller->exportButton()->text(), L10n::exportImage());

    // Nothing selected: combining and guides step out of the row.
    select({});
    EXPECT_TRUE(controller->combineButton()->isHidden());
    EXPECT_TRUE(controller->exportButton()->isHidden());
    EXPECT_EQ(controller->keepButton()->text(), L10n::keep());
    EXPECT_EQ(controller->note()->text(), L10n::recentsNote(3));
}

TEST_F(RecentActionStateTests, CombiningTakesAtMostSixtyFourImages) {
    std::vector<QUuid> ids;
    for (int index = 0; index < 65; ++index)
        ids.push_back(storeShot(QStringLiteral("Shot %1").arg(index), 8, 6).id);
    showLibrary();
    select({ids.begin(), ids.begin() + 64});
    EXPECT_TRUE(controller->combineButton()->isEnabled());
    EXPECT_TRUE(controller->guideButton()->isEnabled());
    select(ids);
    EXPECT_FALSE(controller->combineButton()->isEnabled());
    EXPECT_FALSE(controller->guideButton()->isEnabled());
    EXPECT_TRUE(controller->tagsButton()->isEnabled());
}

TEST_F(RecentActionStateTests, TheTrashSegmentRestoresAndHidesWhatTrashedShotsCannotDo) {
    const ShotDocument shot = storeShot(QStringLiteral("Gone"));
    ASSERT_TRUE(runUntilComplete(library->setTrashed(shot.id, true)).hasValue());
    showLibrary();
    controller->filter()->setSelectedSegment(2);
    controller->reload();
    settle();
    select({shot.id});
    for (QWidget* hidden : {static_cast<QWidget*>(controller->combineButton()),
                            static_cast<QWidget*>(controller->guideButton()),
                            static_cast<QWidget*>(controller->copyButton()),
                            static_cast<QWidget*>(controller->exportButton()),
                            static_cast<QWidget*>(controller->textButton())})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(controller->reopenButton()->isEnabled());
    EXPECT_FALSE(controller->keepButton()->isEnabled());
    EXPECT_TRUE(controller->trashButton()->isEnabled());
    EXPECT_EQ(controller->trashButton()->text(), L10n::restore());
    EXPECT_TRUE(controller->renameButton()->isEnabled());
    EXPECT_TRUE(controller->tagsButton()->isEnabled());
    EXPECT_FALSE(controller->finderTrash()->isHidden());
}

TEST_F(RecentActionStateTests, WorkUnderWayDisablesWhatItBlocks) {
    const ShotDocument busy = storeShot(QStringLiteral("Busy"));
    const ShotDocument idle = storeShot(QStringLiteral("Idle"));
    showLibrary();
    ParkedContinuation<> gate;
    controller->change(busy.id, [gate]() -> Task<void> { co_await gate; });
    select({busy.id});
    expectEnabled({.combine = false,
                   .guide = false,
                   .rename = false,
                   .tags = false,
                   .reopen = false,
                   .copy = true,
                   .exportEnabled = false,
                   .keep = false,
                   .trash = false,
                   .text = false});
    // A second change of the busy item is dropped, not queued.
    bool secondRan = false;
    controller->change(busy.id, [&secondRan]() -> Task<void> {
        secondRan = true;
        co_return;
    });
    gate.resume();
    settleChanges();
    EXPECT_FALSE(secondRan);

    // A running bulk export blocks exports of other items too, and the retry.
    ShotController* open = openShot(idle.id);
    ASSERT_NE(open, nullptr);
    shotStore->holdCheckpoints = true;
    open->session()->setTitle(QStringLiteral("Edited"));
    controller->startBulkExport({*listed(busy.id)}, folder.path());
    select({idle.id});
    EXPECT_FALSE(controller->exportButton()->isEnabled());
    EXPECT_FALSE(controller->retryExportButton()->isEnabled());
    shotStore->holdCheckpoints = false;
    shotStore->releaseHeld();
    settleChanges();
    EXPECT_TRUE(controller->exportButton()->isEnabled());
}

TEST_F(RecentActionStateTests, KeepReadsUnkeepOnlyWhenEveryItemIsKept) {
    const ShotDocument kept = storeShot(QStringLiteral("Kept"));
    const ShotDocument loose = storeShot(QStringLiteral("Loose"));
    ASSERT_TRUE(runUntilComplete(library->setKept(kept.id, true)).hasValue());
    showLibrary();
    select({kept.id});
    EXPECT_EQ(controller->keepButton()->text(), L10n::unkeep());
    select({kept.id, loose.id});
    EXPECT_EQ(controller->keepButton()->text(), L10n::keep());
}

TEST_F(RecentActionStateTests, QuittingDisablesEveryWorkActionButCopy) {
    const ShotDocument shot = storeShot(QStringLiteral("Shot"));
    showLibrary();
    select({shot.id});
    controller->stopAcceptingChanges();
    expectEnabled({.combine = false,
                   .guide = false,
                   .rename = false,
                   .tags = false,
                   .reopen = false,
                   .copy = true,
                   .exportEnabled = false,
                   .keep = false,
                   .trash = false,
                   .text = false});
    EXPECT_FALSE(controller->finderTrash()->isEnabled());
    controller->resumeAcceptingChanges();
    settle();
    EXPECT_TRUE(controller->keepButton()->isEnabled());
}

TEST_F(RecentActionStateTests, TheMoreMenuMirrorsItsFourButtons) {
    const ShotDocument first = storeShot(QStringLiteral("First"));
    const ShotDocument second = storeShot(QStringLiteral("Second"));
    showLibrary();
    select({first.id, second.id});
    controller->showManagement();
    QMenu* menu = controller->managementMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    const ChromeTextButton* mirrored[] = {controller->renameButton(), controller->tagsButton(),
                                          controller->keepButton(), controller->trashButton()};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(actions[index]->text(), mirrored[index]->text());
        EXPECT_EQ(actions[index]->isEnabled(), mirrored[index]->isEnabled());
    }
    EXPECT_FALSE(actions[0]->isEnabled());
    menu->close();
}

} // namespace
} // namespace vistrel
