// The library window of the running application under openbox, driven with real keys and
// clicks: it opens from Recents at its size, narrows as a search is typed, leaves Ctrl+C in the
// search field to the field, drops its thumbnails while minimised, keeps and tags from its More
// menu, reopens a row on a double click and copies the selected image with Ctrl+C.

#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Library/RecentController.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentSegments.h"
#include "App/Library/RecentThumbnailCell.h"
#include "App/Library/RecentWindow.h"
#include "App/Shell/LibraryBridge.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/Support/WindowManager.h"

#include "VistrelKit/ImageOutput/ImageExportRecipe.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class LibraryWindowDesktopTests : public RunningApplication {
protected:
    LibraryWindowDesktopTests() { EXPECT_TRUE(windowManager.isRunning()); }

    QUuid storeShot(const QString& title) {
        const auto store = DocumentStore::make(libraryRoot()).value();
        const auto asset = ImageAsset::prepareCapture(picture.copy(100, 100, 320, 200)).value();
        const ShotDocument document = ShotDocument::make(QUuid::createUuid(), title, {320, 200});
        EXPECT_TRUE(runUntilComplete(
                        store->checkpoint(RenderSnapshot(asset, document, DocumentAssets::empty())))
                        .hasValue());
        return document.id;
    }

    // The centre of a row of the list, on screen.
    static QPoint rowCentre(const RecentController& recent, int row) {
        const RecentList& list = *recent.table();
        const QWidget& viewport = *list.viewport();
        return viewport.mapToGlobal(
            QPoint(viewport.width() / 2, row * RecentList::rowPitch + RecentList::rowHeight / 2));
    }
    // Opens the More menu and picks the enabled item `steps` down from the top.
    void pickFromMoreMenu(RecentController& recent, int steps) {
        click(globalCentre(*recent.managementButton()));
        ASSERT_TRUE(eventually(
            [&] { return recent.managementMenu() && recent.managementMenu()->isVisible(); }));
        for (int step = 0; step < steps; ++step)
            xdotool({"key", "Down"});
        xdotool({"key", "Return"});
    }

    RecentController* openLibrary() {
        delegate->showRecent();
        auto* bridge = dynamic_cast<LibraryBridge*>(delegate->library());
        if (!bridge)
            return nullptr;
        RecentController* recent = &bridge->controller();
        if (!eventually([&] {
                return recent->window()->isVisible() && !recent->isRefreshing() &&
                       recent->window()->isActiveWindow();
            }))
            return nullptr;
        return recent;
    }

    static bool thumbnailsShown(const RecentController& recent) {
        bool shown = recent.table()->rowCount() > 0;
        recent.table()->forEachRowView(
            [&](RecentThumbnailCell& cell, int) { shown = shown && cell.hasThumbnail(); });
        return shown;
    }

    WindowManager windowManager;
};

TEST_F(LibraryWindowDesktopTests, OpensAtItsSizeAndNarrowsAsASearchIsTyped) {
    for (const QString& title :
         {QStringLiteral("harbour"), QStringLiteral("meadow"), QStringLiteral("market")})
        storeShot(title);
    RecentController* recent = openLibrary();
    ASSERT_NE(recent, nullptr);
    RecentWindow* window = recent->window();
    EXPECT_EQ(window->size(), QSize(820, 440));
    EXPECT_EQ(window->minimumSize(), QSize(790, 360));
    ASSERT_TRUE(eventually([&] { return thumbnailsShown(*recent); }));
    keepScreenshot(QStringLiteral("library-filled.png"));

    click(globalCentre(*recent->search()));
    xdotool({"type", "--delay", "40", "mar"});
    ASSERT_TRUE(eventually([&] { return recent->documents().size() == 1; }));
    EXPECT_EQ(recent->documents().front().title(), QStringLiteral("market"));
    keepScreenshot(QStringLiteral("library-searching.png"));

    // Ctrl+C in the field copies the field's text.
    xdotool({"key", "ctrl+a"});
    xdotool({"key", "ctrl+c"});
    ASSERT_TRUE(eventually([&] {
        return DesktopProcess::run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"})
                   .standardOutput == "mar";
    }));

    xdotool({"type", "--delay", "40", "zzz"});
    ASSERT_TRUE(eventually([&] { return recent->documents().empty(); }));
    EXPECT_TRUE(recent->emptyState()->isVisible());
    keepScreenshot(QStringLiteral("library-empty.png"));
}

TEST_F(LibraryWindowDesktopTests, MinimisingClearsThumbnailsAndRestoringReloadsThem) {
    storeShot(QStringLiteral("harbour"));
    RecentController* recent = openLibrary();
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(eventually([&] { return thumbnailsShown(*recent); }));
    const QString id = QString::number(recent->window()->winId());
    xdotool({"windowminimize", "--sync", id});
    ASSERT_TRUE(eventually([&] { return recent->window()->isMinimized(); }));
    RecentThumbnailCell* cell = recent->table()->cell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->hasThumbnail());
    xdotool({"windowactivate", "--sync", id});
    ASSERT_TRUE(eventually([&] { return !recent->window()->isMinimized(); }));
    ASSERT_TRUE(eventually([&] { return thumbnailsShown(*recent); }));
}

TEST_F(LibraryWindowDesktopTests, KeepFromTheMoreMenuStarsTheSelectedRows) {
    storeShot(QStringLiteral("harbour"));
    storeShot(QStringLiteral("meadow"));
    RecentController* recent = openLibrary();
    ASSERT_NE(recent, nullptr);
    click(rowCentre(*recent, 0));
    xdotool({"key", "shift+Down"});
    ASSERT_TRUE(eventually([&] { return recent->selectedItems().size() == 2; }));
    keepScreenshot(QStringLiteral("library-actions-recents.png"));
    // Rename is disabled for two rows: the first step lands on Tags, the second on Keep.
    pickFromMoreMenu(*recent, 2);
    ASSERT_TRUE(eventually([&] {
        return recent->documents().size() == 2 && recent->documents()[0].isKept() &&
               recent->documents()[1].isKept() && !recent->isRefreshing();
    }));
    keepScreenshot(QStringLiteral("library-kept.png"));

    recent->filter()->setSelectedSegment(1);
    recent->reload();
    ASSERT_TRUE(eventually([&] { return !recent->isRefreshing(); }));
    click(rowCentre(*recent, 0));
    keepScreenshot(QStringLiteral("library-actions-kept.png"));
}

TEST_F(LibraryWindowDesktopTests, TagsTypedInTheSheetAreStored) {
    const QUuid id = storeShot(QStringLiteral("harbour"));
    RecentController* recent = openLibrary();
    ASSERT_NE(recent, nullptr);
    click(rowCentre(*recent, 0));
    ASSERT_TRUE(eventually([&] { return recent->selected().has_value(); }));
    pickFromMoreMenu(*recent, 2);
    QDialog* sheet = nullptr;
    ASSERT_TRUE(eventually([&] {
        sheet = recent->window()->findChild<QDialog*>(QStringLiteral("recent.sheet"));
        return sheet && sheet->isVisible() && sheet->isActiveWindow();
    }));
    keepScreenshot(QStringLiteral("library-tag-sheet.png"));
    xdotool({"type", "--delay", "30", "work, trip"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] {
        return recent->itemTags().value(id) == QStringList({"work", "trip"}) &&
               !recent->isRefreshing();
    }));
}

TEST_F(LibraryWindowDesktopTests, ADoubleClickReopensTheShotAndCtrlCCopiesItsImage) {
    const QUuid id = storeShot(QStringLiteral("harbour"));
    RecentController* recent = openLibrary();
    ASSERT_NE(recent, nullptr);
    click(rowCentre(*recent, 0));
    ASSERT_TRUE(eventually([&] { return recent->selected().has_value(); }));
    xdotool({"key", "ctrl+c"});
    const RenderSnapshot snapshot = *stored(id);
    const QByteArray png = ImageExportRecipe::make(snapshot, ImageExportRecipe::Format::png,
                                                   std::nullopt, 0.9, {1, 1, 1})
                               .value()
                               .encoded()
                               .value();
    ASSERT_TRUE(eventually([&] {
        return DesktopProcess::run(QStringLiteral("xclip"),
                                   {"-o", "-selection", "clipboard", "-t", "image/png"})
                   .standardOutput == png;
    }));

    const QPoint row = rowCentre(*recent, 0);
    xdotool({"mousemove", "--sync", QString::number(row.x()), QString::number(row.y())});
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(eventually(
        [&] { return workspace().shot(id) && workspace().shot(id)->panel()->isVisible(); }));
    EXPECT_TRUE(eventually([&] { return !recent->window()->isVisible(); }));
}

TEST_F(LibraryWindowDesktopTests, TheTrashSegmentOffersRestore) {
    const QUuid id = storeShot(QStringLiteral("harbour"));
    {
        const auto store = DocumentStore::make(libraryRoot()).value();
        ASSERT_TRUE(runUntilComplete(store->setTrashed(id, true)).hasValue());
    }
    RecentController* recent = openLibrary();
    ASSERT_NE(recent, nullptr);
    click(globalCentre(*recent->filter()) + QPoint(recent->filter()->width() / 3, 0));
    ASSERT_TRUE(eventually([&] {
        return recent->filter()->selectedSegment() == 2 && !recent->isRefreshing() &&
               recent->documents().size() == 1;
    }));
    click(rowCentre(*recent, 0));
    ASSERT_TRUE(eventually([&] { return recent->selected().has_value(); }));
    EXPECT_EQ(recent->trashButton()->text(), L10n::restore());
    EXPECT_FALSE(recent->finderTrash()->isHidden());
    keepScreenshot(QStringLiteral("library-actions-trash.png"));
}

} // namespace
} // namespace vistrel
