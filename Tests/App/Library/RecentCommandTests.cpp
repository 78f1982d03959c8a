// Commands on the selection over the real shot workspace: copying, reopening and the hand-off of
// shots to a guide or the composition.

#include "App/Library/RecentLibraryFixture.h"

#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentWindow.h"

#include "VistrelKit/ImageOutput/ImageExportRecipe.h"
#include "VistrelKit/Localisation/L10n.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

using RecentCommandTests = RecentLibraryFixture;

TEST_F(RecentCommandTests, ACopyRunsOnceAtATimeAndPutsTheRenderedPNGOnTheClipboard) {
    const ShotDocument shot = storeShot(QStringLiteral("Copied"), 64, 48);
    showLibrary();
    select({shot.id});
    controller->copySelectedImage();
    EXPECT_EQ(controller->copyingID(), shot.id);
    EXPECT_FALSE(controller->canCopySelection());
    EXPECT_EQ(controller->copyButton()->text(), L10n::copyingImage());
    EXPECT_EQ(controller->note()->text(), L10n::copyingImage());
    controller->copySelectedImage();

    ASSERT_TRUE(becomes([&] { return !controller->copyingID(); }));
    EXPECT_EQ(pasteboard->changeCount(), 1);
    EXPECT_EQ(controller->note()->text(), L10n::copiedAnnouncement());
    const RenderSnapshot snapshot = runUntilComplete(library->loadSnapshot(shot.id)).value();
    const QByteArray expected = ImageExportRecipe::make(snapshot, ImageExportRecipe::Format::png,
                                                        std::nullopt, 0.9, {1, 1, 1})
                                    .value()
                                    .encoded()
                                    .value();
    EXPECT_EQ(pasteboard->data(QStringLiteral("image/png")), expected);
}

TEST_F(RecentCommandTests, CopyFeedbackBelongsToItsItem) {
    const ShotDocument first = storeShot(QStringLiteral("First"));
    const ShotDocument second = storeShot(QStringLiteral("Second"));
    showLibrary();
    select({first.id});
    controller->copySelectedImage();
    ASSERT_TRUE(becomes([&] { return !controller->copyingID(); }));
    EXPECT_EQ(controller->note()->text(), L10n::copiedAnnouncement());
    select({second.id});
    EXPECT_EQ(controller->note()->text(), L10n::recentsNote(2));
}

TEST_F(RecentCommandTests, ReopenShowsTheShotAndTheLibraryStepsAside) {
    const ShotDocument shot = storeShot(QStringLiteral("Reopened"));
    showLibrary();
    select({shot.id});
    controller->reopen();
    EXPECT_TRUE(controller->isBusy(shot.id));
    ASSERT_TRUE(becomes([&] { return shots->shot(shot.id) && controller->opening().empty(); }));
    EXPECT_FALSE(controller->window()->isVisible());
}

TEST_F(RecentCommandTests, ALateReopenLeavesANewPresentationAlone) {
    const ShotDocument shot = storeShot(QStringLiteral("Late"));
    showLibrary();
    select({shot.id});
    controller->reopen();
    // Closed and shown again before the shot's window is up.
    controller->window()->close();
    showLibrary();
    ASSERT_TRUE(becomes([&] { return controller->opening().empty(); }));
    ASSERT_NE(shots->shot(shot.id), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
}

TEST_F(RecentCommandTests, AFailedReopenShowsInTheNoteLine) {
    const ShotDocument shot = storeShot(QStringLiteral("Vanishing"));
    showLibrary();
    ASSERT_TRUE(QDir(library->folder(shot.id)).removeRecursively());
    select({shot.id});
    controller->reopen();
    ASSERT_TRUE(becomes([&] { return controller->opening().empty(); }));
    EXPECT_TRUE(controller->workFeedback());
    EXPECT_TRUE(controller->window()->isVisible());
}

TEST_F(RecentCommandTests, CombineAndGuideHandOverTheSelectedShotsInRowOrder) {
    const ShotDocument first = storeShot(QStringLiteral("First"));
    const ShotDocument second = storeShot(QStringLiteral("Second"));
    const ClipDocument clip = storeClip(QStringLiteral("Clip"));
    showLibrary();
    std::vector<std::vector<QUuid>> combined;
    std::vector<std::vector<QUuid>> guided;
    controller->onCombineImages = [&](std::vector<QUuid> ids) { combined.push_back(ids); };
    controller->onCreateGuide = [&](std::vector<QUuid> ids) { guided.push_back(ids); };
    select({first.id, second.id});
    const std::vector<QUuid> rows = {controller->selectedItems()[0].id(),
                                     controller->selectedItems()[1].id()};
    controller->combineSelected();
    controller->createGuide();
    select({first.id});
    controller->combineSelected();
    controller->createGuide();
    select({first.id, clip.id});
    controller->combineSelected();
    controller->createGuide();
    ASSERT_EQ(combined.size(), 1u);
    EXPECT_EQ(combined[0], rows);
    ASSERT_EQ(guided.size(), 2u);
    EXPECT_EQ(guided[0], rows);
    EXPECT_EQ(guided[1], std::vector<QUuid>({first.id}));
}

TEST_F(RecentCommandTests, TheWindowsCopyCommandFollowsTheSelection) {
    const ShotDocument shot = storeShot(QStringLiteral("Shot"));
    const ClipDocument clip = storeClip(QStringLiteral("Clip"));
    showLibrary();
    select({clip.id});
    EXPECT_EQ(controller->window()->enables(WindowCommands::Command::copy), false);
    select({shot.id});
    EXPECT_EQ(controller->window()->enables(WindowCommands::Command::copy), true);
    controller->window()->perform(WindowCommands::Command::copy);
    EXPECT_EQ(controller->copyingID(), shot.id);
    ASSERT_TRUE(becomes([&] { return !controller->copyingID(); }));
}

} // namespace
} // namespace vistrel
