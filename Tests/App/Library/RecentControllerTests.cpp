// The library window's controller over real stores in a private folder, offscreen, on a manual
// clock: the coalesced refresh, the listing and its failures, the search and its debounce.

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/LabelFit.h"
#include "App/Library/RecentController.h"
#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentThumbnailCell.h"
#include "App/Library/RecentWindow.h"
#include "App/Library/RecentWorkspace.h"
#include "VistrelKit/Clips/ClipStoreFixture.h"
#include "VistrelKit/Library/LibraryFixtures.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using namespace vistrel::testing;

// A bound on a wait, not a timing assumption.
bool eventually(const std::function<bool()>& condition, int limitMs = 20'000) {
    const QDeadlineTimer deadline(limitMs);
    runUntil([&] { return condition() || deadline.hasExpired(); });
    return condition();
}

// Runs what the main thread has queued now, and what that queues in turn.
void drainMain() {
    for (int round = 0; round < 3; ++round) {
        bool ran = false;
        MainExecutor::shared().post([&ran] { ran = true; });
        runUntil([&] { return ran; });
    }
}

class FakeRecentWorkspace final : public RecentWorkspace {
public:
    std::shared_ptr<DocumentStore> shots;
    std::shared_ptr<ClipStore> clips;
    int refreshes = 0;

    std::shared_ptr<DocumentStore> documentStore() const override { return shots; }
    Task<void> waitForCheckpoints() override {
        ++refreshes;
        co_return;
    }
    std::shared_ptr<ClipStore> clipStore() const override { return clips; }
    Task<void> waitForClipCheckpoints() override { co_return; }
    bool isStorageRunning() const override { return false; }
    StorageState storageState() const override { return {}; }
    void retryStorage() override {}
    QScreen* activeShotScreen() const override { return nullptr; }
    std::shared_ptr<DocumentReference> hold(const QUuid& id) override {
        if (!references)
            references = std::make_unique<DocumentReferences>(shots->referenceStore());
        return references->hold(id);
    }
    Task<Result<void, ClipMediaError>> exportClipMovie(ClipSnapshot, QString) override {
        co_return failure(ClipMediaError(ClipFailure::unreadable));
    }

    std::unique_ptr<DocumentReferences> references;
};

class RecentControllerTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        workspace->shots = DocumentStore::make(shotRoot()).value();
        workspace->clips = ClipStore::make(folder.path() + QStringLiteral("/Vistrel/Clips"),
                                           {.adoptionInspector = fixedInspector()})
                               .value();
        controller = std::make_unique<RecentController>(
            workspace, RecentController::Services{.clock = &clock});
    }
    void TearDown() override {
        controller.reset();
        drainMain();
    }

    QString shotRoot() const { return folder.path() + QStringLiteral("/Vistrel/Documents"); }

    ShotDocument storeShot(const QString& title, const QDateTime& modifiedAt) {
        ShotDocument document = shotOf({40, 30}, title);
        document.modifiedAt = modifiedAt;
        const QByteArray png = encodedPng(40, 30);
        EXPECT_TRUE(runUntilComplete(workspace->shots->checkpoint(RenderSnapshot(
                                         ImageAsset::fromArchivedPngData(png, 64).value(), document,
                                         DocumentAssets::empty())))
                        .hasValue());
        return document;
    }

    ClipDocument storeClip(const QString& title, const QDateTime& modifiedAt) {
        ClipDocument document = clipDocumentOf(fakeMovieBytes, title);
        document.modifiedAt = modifiedAt;
        const QString clipFolder =
            folder.path() + QStringLiteral("/Vistrel/Clips/") + ClipStore::folderName(document.id);
        EXPECT_TRUE(QDir().mkpath(clipFolder));
        writeFile(clipFolder + QLatin1Char('/') + ClipStore::sourceName, fakeMovieBytes);
        writeFile(clipFolder + QLatin1Char('/') + ClipStore::manifestName,
                  document.encoded().value());
        return document;
    }

    void showAndSettle() {
        controller->show();
        settle();
    }
    void settle() {
        ASSERT_TRUE(eventually([&] { return !controller->isRefreshing(); }));
    }
    // Types into a field and lets the debounce run out.
    void search(QLineEdit* field, const QString& text) {
        field->setText(text);
        drainMain();
        ASSERT_EQ(clock.sleeperCount(), 1u);
        clock.advance(RecentController::searchDelay);
        ASSERT_TRUE(eventually([&] { return !controller->isSearchPending(); }));
    }
    std::vector<QString> titles() const {
        std::vector<QString> shown;
        for (const RecentItem& item : controller->documents())
            shown.push_back(item.title());
        return shown;
    }

    QTemporaryDir folder;
    ManualClock clock;
    std::shared_ptr<FakeRecentWorkspace> workspace = std::make_shared<FakeRecentWorkspace>();
    std::unique_ptr<RecentController> controller;
};

TEST_F(RecentControllerTests, ABurstOfLibraryChangesRefreshesOnceAfterTheLast) {
    showAndSettle();
    ASSERT_EQ(workspace->refreshes, 1);
    for (int notice = 0; notice < 10; ++notice) {
        emit workspace->libraryDidChange();
        drainMain();
        ASSERT_EQ(clock.sleeperCount(), 1u);
        clock.advance(50ms);
    }
    // 50 ms of the last delay have passed.
    clock.advance(99ms);
    drainMain();
    EXPECT_EQ(workspace->refreshes, 1);
    clock.advance(1ms);
    ASSERT_TRUE(eventually([&] { return workspace->refreshes == 2; }));
    settle();
    EXPECT_EQ(clock.sleeperCount(), 0u);
    EXPECT_EQ(workspace->refreshes, 2);
}

TEST_F(RecentControllerTests, NoRefreshWhileHiddenOrMinimised) {
    showAndSettle();
    for (const bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised" : "hidden");
        if (minimise)
            controller->window()->showMinimized();
        else
            controller->window()->hide();
        emit workspace->libraryDidChange();
        drainMain();
        ASSERT_EQ(clock.sleeperCount(), 1u);
        clock.advance(RecentController::refreshDelay);
        ASSERT_TRUE(eventually([&] { return clock.sleeperCount() == 0; }));
        drainMain();
        EXPECT_EQ(workspace->refreshes, 1);
        EXPECT_FALSE(controller->isRefreshing());
        controller->window()->showNormal();
    }
}

TEST_F(RecentControllerTests, ListsNewestFirstWithShotsBeforeClipsOfTheSameDate) {
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-60);
    storeClip(QStringLiteral("clip"), when);
    storeShot(QStringLiteral("shot"), when);
    storeShot(QStringLiteral("newest"), when.addSecs(10));
    showAndSettle();
    EXPECT_EQ(titles(), (std::vector<QString>{QStringLiteral("newest"), QStringLiteral("shot"),
                                              QStringLiteral("\u25B6 clip")}));
    EXPECT_FALSE(controller->workFeedback());
    EXPECT_EQ(controller->note()->text(), L10n::recentsNote(3));
    EXPECT_FALSE(controller->emptyState()->isVisible());
    EXPECT_EQ(controller->table()->rowCount(), 3);
    // Nothing is selected: nothing acts on items.
    for (QWidget* button : std::initializer_list<QWidget*>{
             controller->renameButton(), controller->tagsButton(), controller->reopenButton(),
             controller->copyButton(), controller->exportButton(), controller->keepButton(),
             controller->trashButton(), controller->combineButton(), controller->guideButton()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(RecentControllerTests, AnEmptyLibraryShowsTheEmptyState) {
    showAndSettle();
    EXPECT_TRUE(controller->documents().empty());
    EXPECT_TRUE(controller->emptyState()->isVisible());
    EXPECT_EQ(controller->note()->text(), L10n::recentsNote(0));
}

// A failing shot listing keeps every shot row of the last listing, also those a search hides
// now: clearing the search shows them all again.
TEST_F(RecentControllerTests, AFailingShotListingKeepsEveryListedShot) {
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-60);
    storeShot(QStringLiteral("alpha"), when);
    storeShot(QStringLiteral("beta"), when.addSecs(1));
    storeShot(QStringLiteral("gamma"), when.addSecs(2));
    storeClip(QStringLiteral("clip"), when.addSecs(3));
    showAndSettle();
    search(controller->search(), QStringLiteral("alpha"));
    ASSERT_EQ(titles(), std::vector<QString>{QStringLiteral("alpha")});

    ASSERT_TRUE(QDir(shotRoot()).removeRecursively());
    controller->reload();
    settle();
    ASSERT_TRUE(controller->workFeedback());
    EXPECT_EQ(controller->allDocuments().size(), 4u);
    EXPECT_EQ(controller->note()->text(), *controller->workFeedback());

    search(controller->search(), QString());
    EXPECT_EQ(titles(),
              (std::vector<QString>{QStringLiteral("\u25B6 clip"), QStringLiteral("gamma"),
                                    QStringLiteral("beta"), QStringLiteral("alpha")}));
    // The kept rows are still found by their titles.
    search(controller->search(), QStringLiteral("beta"));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("beta")});
}

TEST_F(RecentControllerTests, UnreadableClipFoldersAreCountedAndTheRestListed) {
    storeClip(QStringLiteral("fine"), QDateTime::currentDateTimeUtc());
    for (int index = 0; index < 3; ++index) {
        const QString broken = folder.path() + QStringLiteral("/Vistrel/Clips/") +
                               ClipStore::folderName(QUuid::createUuid());
        ASSERT_TRUE(QDir().mkpath(broken));
        writeFile(broken + QLatin1Char('/') + ClipStore::manifestName, "{broken");
    }
    showAndSettle();
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("\u25B6 fine")});
    EXPECT_EQ(controller->workFeedback(), L10n::clipUnreadableItems(3));
}

TEST_F(RecentControllerTests, ACorruptIndexIsSetAsideAndRebuilt) {
    storeShot(QStringLiteral("kept"), QDateTime::currentDateTimeUtc());
    QDir().mkpath(QFileInfo(controller->indexPath()).path());
    writeFile(controller->indexPath(), QByteArray(8192, 'x'));
    showAndSettle();
    EXPECT_FALSE(controller->workFeedback());
    ASSERT_TRUE(controller->searchIndex());
    const QStringList aside = QFileInfo(controller->indexPath())
                                  .dir()
                                  .entryList({QStringLiteral("LibrarySearch.sqlite.corrupt-*")});
    EXPECT_FALSE(aside.isEmpty());
    search(controller->search(), QStringLiteral("kept"));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("kept")});
}

TEST_F(RecentControllerTests, SearchTextIsMatchedLiterallyAndARefusedQueryKeepsTheRows) {
    storeShot(QStringLiteral("50% off"), QDateTime::currentDateTimeUtc());
    storeShot(QStringLiteral("5000 off"), QDateTime::currentDateTimeUtc().addSecs(-1));
    showAndSettle();
    search(controller->search(), QStringLiteral("50%"));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("50% off")});
    search(controller->search(), QStringLiteral("5_0"));
    EXPECT_TRUE(titles().empty());

    search(controller->search(), QString());
    search(controller->search(), QString(4097, QLatin1Char('a')));
    EXPECT_EQ(titles().size(), 2u);
    ASSERT_TRUE(controller->workFeedback());
    EXPECT_EQ(controller->note()->text(), *controller->workFeedback());
}

TEST_F(RecentControllerTests, TypingSearchesOnceAfterTheLastKeyAndNotWhileComposing) {
    storeShot(QStringLiteral("gamma"), QDateTime::currentDateTimeUtc());
    storeShot(QStringLiteral("delta"), QDateTime::currentDateTimeUtc().addSecs(-1));
    showAndSettle();
    const QString word = QStringLiteral("gamma");
    for (int length = 1; length <= 5; ++length) {
        controller->search()->setText(word.left(length));
        drainMain();
        ASSERT_EQ(clock.sleeperCount(), 1u);
        clock.advance(50ms);
        drainMain();
        EXPECT_EQ(titles().size(), 2u) << length;
    }
    clock.advance(49ms);
    drainMain();
    EXPECT_EQ(titles().size(), 2u);
    clock.advance(1ms);
    ASSERT_TRUE(eventually([&] { return titles().size() == 1; }));

    controller->search()->clear();
    drainMain();
    ASSERT_EQ(clock.sleeperCount(), 1u);
    clock.advance(RecentController::searchDelay);
    ASSERT_TRUE(eventually([&] { return !controller->isSearchPending(); }));
    controller->search()->setFocus();
    QInputMethodEvent composing(QStringLiteral("d"), {});
    QApplication::sendEvent(controller->search(), &composing);
    drainMain();
    EXPECT_EQ(clock.sleeperCount(), 0u);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("delta"));
    QApplication::sendEvent(controller->search(), &committed);
    drainMain();
    ASSERT_EQ(clock.sleeperCount(), 1u);
}

TEST_F(RecentControllerTests, MediaFilterAndSelectionSurviveOnTheRowsThatStay) {
    storeShot(QStringLiteral("shot"), QDateTime::currentDateTimeUtc());
    storeClip(QStringLiteral("clip"), QDateTime::currentDateTimeUtc().addSecs(-1));
    showAndSettle();
    controller->table()->selectRows({0, 1});
    controller->mediaFilter()->setCurrentIndex(2);
    controller->changeFilters();
    drainMain();
    ASSERT_EQ(clock.sleeperCount(), 1u);
    clock.advance(RecentController::searchDelay);
    ASSERT_TRUE(eventually([&] { return !controller->isSearchPending(); }));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("\u25B6 clip")});
    ASSERT_EQ(controller->selectedItems().size(), 1u);
    EXPECT_EQ(controller->selectedItems().front().title(), QStringLiteral("\u25B6 clip"));
}

TEST_F(RecentControllerTests, MinimisingClearsThumbnailsAndRestoringAsksAgain) {
    storeShot(QStringLiteral("shot"), QDateTime::currentDateTimeUtc());
    showAndSettle();
    RecentThumbnailCell* cell = controller->table()->cell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->title(), QStringLiteral("shot"));
    EXPECT_EQ(cell->detail(), QStringLiteral("40 \u00D7 30"));
    ASSERT_TRUE(eventually([&] { return cell->hasThumbnail(); }));
    controller->window()->showMinimized();
    drainMain();
    EXPECT_FALSE(cell->hasThumbnail());
    EXPECT_FALSE(cell->isRequesting());
    controller->window()->showNormal();
    ASSERT_TRUE(eventually([&] {
        return controller->table()->cell(0) && controller->table()->cell(0)->hasThumbnail();
    }));
}

// The window in its four states, in both looks, into WindowGallery/library-<state>-<look>-
// <language>.png for a person to look at; runs again in Korean as AppTests.korean.
TEST_F(RecentControllerTests, WindowLabelsFitInEveryState) {
    ChromePopupLook::install();
    QDir().mkpath(QStringLiteral("WindowGallery"));
    const auto save = [&](const QString& state) {
        RecentWindow& window = *controller->window();
        EXPECT_EQ(clippedLabels(window), QStringList()) << state.toStdString();
        const QString look =
            ChromeEnvironment::shared().isDark() ? QStringLiteral("dark") : QStringLiteral("light");
        const QString file =
            QStringLiteral("WindowGallery/library-%1-%2-%3.png").arg(state, look, L10n::language());
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    };
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        controller = std::make_unique<RecentController>(
            workspace, RecentController::Services{.clock = &clock});
        showAndSettle();
        save(QStringLiteral("empty"));
        if (look == Appearance::light) {
            ShotDocument kept =
                storeShot(QStringLiteral("Quarterly report"), QDateTime::currentDateTimeUtc());
            ASSERT_TRUE(runUntilComplete(workspace->shots->setKept(kept.id, true)).hasValue());
            ASSERT_TRUE(runUntilComplete(workspace->shots->setTags(kept.id, {QStringLiteral("work"),
                                                                             QStringLiteral("q3")}))
                            .hasValue());
            storeShot(QStringLiteral("Harbour at dusk"),
                      QDateTime::currentDateTimeUtc().addSecs(-90));
            storeClip(QStringLiteral("Screen recording"),
                      QDateTime::currentDateTimeUtc().addSecs(-900));
            controller->reload();
            settle();
        }
        controller->table()->selectRows({0});
        ASSERT_TRUE(eventually([&] {
            bool shown = true;
            controller->table()->forEachRowView([&](RecentThumbnailCell& cell, int row) {
                shown = shown &&
                        (cell.hasThumbnail() || controller->documents()[std::size_t(row)].clip());
            });
            return shown;
        }));
        save(QStringLiteral("filled"));
        search(controller->search(), QStringLiteral("harbour"));
        save(QStringLiteral("searching"));
        search(controller->search(), QString(4097, QLatin1Char('x')));
        save(QStringLiteral("failure"));
        search(controller->search(), QString());
    }
    ChromeEnvironment::shared().setAppearance(Appearance::light);
}

} // namespace
} // namespace vistrel
