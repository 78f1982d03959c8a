// The library window of the running application under openbox, driven with real keys: it opens
// from Recents at its size, narrows as a search is typed, leaves Ctrl+C in the search field to
// the field, and drops its thumbnails while minimised.

#include "App/Library/RecentController.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentThumbnailCell.h"
#include "App/Library/RecentWindow.h"
#include "App/Shell/LibraryBridge.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/Support/WindowManager.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class LibraryWindowDesktopTests : public RunningApplication {
protected:
    LibraryWindowDesktopTests() { EXPECT_TRUE(windowManager.isRunning()); }

    void storeShot(const QString& title) {
        const auto store = DocumentStore::make(libraryRoot()).value();
        const auto asset = ImageAsset::prepareCapture(picture.copy(100, 100, 320, 200)).value();
        const ShotDocument document = ShotDocument::make(QUuid::createUuid(), title, {320, 200});
        ASSERT_TRUE(runUntilComplete(
                        store->checkpoint(RenderSnapshot(asset, document, DocumentAssets::empty())))
                        .hasValue());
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

} // namespace
} // namespace vistrel
