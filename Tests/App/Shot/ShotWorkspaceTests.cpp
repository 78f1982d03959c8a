#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Output/Export/ExportWindow.h"
#include "App/Output/Export/ImageExportController.h"
#include "App/Output/Export/ShotExportHost.h"
#include "App/Shot/EditorShotEditors.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/ShotEditorBridge.h"
#include "App/Shot/ShotImageView.h"
#include "App/Shot/ShotTestSupport.h"
#include "App/Shot/ShotToolbarView.h"
#include "App/Sound/FeedbackRecording.h"
#include "VistrelKit/Diagnostics/PerformanceRecorder.h"
#include "VistrelKit/ImageOutput/RenderCacheSource.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace vistrel {
namespace {

using testing::ShotFixture;

const Rect capturedRegion{100, 200, 300, 150};

TEST(ShotWorkspace, ARegionCaptureOpensExactlyOverTheCapturedRegion) {
    ShotFixture fixture;
    // A remembered frame must not move a capture away from where it was taken.
    const auto session = fixture.session();
    (void)fixture.defaults->set(ShotController::placementKey(session->document().id),
                                ShotPlacement::placementValue({700, 700, 900, 300}));
    ShotController* shot = fixture.presentCapture(session, capturedRegion);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->displayedImageFrame(), capturedRegion);
    EXPECT_TRUE(shot->keepsCapturePlacement());
    EXPECT_TRUE(shot->panel()->isVisible());
    EXPECT_EQ(fixture.workspace->activeID(), session->document().id);
}

TEST(ShotWorkspace, AnUneditedCaptureShowsItsPixelsWithoutRenderingAndIsReadyOnce) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    EXPECT_EQ(shot->previewRenderCount(), 0);
    EXPECT_TRUE(shot->hasReportedReady());
    EXPECT_EQ(shot->imageView()->image().size(), QSize(300, 150));
    shot->requestPreview();
    EXPECT_EQ(shot->previewRenderCount(), 0);
}

// Each item's title, with its chord after a tab when it has one.
QStringList menuTitles(const QMenu& menu) {
    QStringList titles;
    for (const QAction* action : menu.actions()) {
        QString title = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (!action->shortcut().isEmpty())
            title += u'\t' + action->shortcut().toString(QKeySequence::PortableText);
        titles << title;
    }
    return titles;
}

TEST(ShotMenus, TheImageMenuHasTheQuickActionsAndTheMoreMenuLeavesThemOut) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    const QString size = QStringLiteral("300 × 150 px · sRGB PNG");
    // The chords go in the shortcut column, not into the titles.
    const QString zoomIn = L10n::zoomInShortcut().section(QStringLiteral(" ("), 0, 0) + "\tCtrl++";
    const QString zoomOut =
        L10n::zoomOutShortcut().section(QStringLiteral(" ("), 0, 0) + "\tCtrl+-";
    const struct {
        const char* name;
        bool quick;
        QStringList titles;
    } cases[] = {
        {"image view",
         true,
         {size, "-", L10n::toolCrop(), L10n::saveImageAs(), L10n::exportImage(),
          L10n::projectSave(), L10n::compositionMenu(), "-", zoomIn, zoomOut,
          L10n::keepIndefinitely(), "-", L10n::pinOptions()}},
        {"more button",
         false,
         {size, "-", L10n::compositionMenu(), "-", zoomIn, zoomOut, L10n::keepIndefinitely(), "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMenu> menu(shot->contextMenu(nullptr, c.quick));
        EXPECT_EQ(menuTitles(*menu), c.titles);
    }
}

TEST(ShotMenus, PinOpacityIsOneChoiceAndSaysWhenItCannotShow) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    ChromeEnvironment& environment = ChromeEnvironment::shared();
    for (const bool composites : {true, false}) {
        SCOPED_TRACE(composites ? "with a compositor" : "without one");
        environment.setComposites(composites);
        const std::unique_ptr<QMenu> menu(shot->referenceMenu(nullptr));
        const QList<QAction*> actions = menu->actions();
        ASSERT_FALSE(actions.isEmpty());
        EXPECT_EQ(actions.front()->text() == L10n::pinOpacityNeedsCompositor(), !composites);
        EXPECT_EQ(actions.front()->isEnabled(), composites);
        const QActionGroup* group = nullptr;
        int choices = 0;
        for (QAction* action : actions) {
            if (!action->text().endsWith(u'%'))
                continue;
            ++choices;
            ASSERT_NE(action->actionGroup(), nullptr);
            if (group) {
                EXPECT_EQ(action->actionGroup(), group) << "one group for every step";
            }
            group = action->actionGroup();
        }
        EXPECT_EQ(choices, int(std::size(ReferencePinState::opacitySteps)));
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->isExclusive());
        EXPECT_EQ(std::count_if(
                      actions.begin(), actions.end(),
                      [](const QAction* a) { return a->isChecked() && a->text().endsWith(u'%'); }),
                  1);
    }
    environment.setComposites(std::nullopt);
}

TEST(ShotMenus, CombineHandsTheShotsComposedSnapshotToTheWorkspaceHook) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    const auto combine = [&] {
        const std::unique_ptr<QMenu> menu(shot->contextMenu(nullptr, false));
        for (QAction* action : menu->actions())
            if (action->text() == L10n::compositionMenu())
                action->trigger();
    };
    combine(); // without a hook nothing happens
    std::vector<std::vector<RenderSnapshot>> combined;
    fixture.workspace->onCombineSnapshots = [&](std::vector<RenderSnapshot> snapshots) {
        combined.push_back(std::move(snapshots));
    };
    combine();
    ASSERT_EQ(combined.size(), 1u);
    ASSERT_EQ(combined[0].size(), 1u);
    EXPECT_EQ(combined[0][0].document().id, shot->id());
}

TEST(ShotWorkspace, EachStoreWriteRaisesOneLibraryChange) {
    ShotFixture fixture;
    QSignalSpy changes(fixture.workspace.get(), &ShotWorkspace::libraryDidChange);
    const auto session = fixture.session();
    fixture.presentCapture(session, capturedRegion);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fixture.store->written.at(session->document().id), session->document().revision);
}

TEST(ShotWorkspace, AFailedCheckpointIsReportedAndRaisesNoLibraryChange) {
    ShotFixture fixture;
    fixture.store->failWrites = true;
    QSignalSpy changes(fixture.workspace.get(), &ShotWorkspace::libraryDidChange);
    fixture.presentCapture(fixture.session(), capturedRegion);
    EXPECT_EQ(changes.count(), 0);
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0].message, QStringLiteral("The disk is full."));
}

TEST(ShotWorkspace, PresentingAnOpenDocumentAgainActivatesItAndRegistersNothing) {
    ShotFixture fixture;
    const auto session = fixture.session();
    fixture.presentCapture(session, capturedRegion);
    fixture.workspace->deactivateActiveShot();
    EXPECT_FALSE(fixture.workspace->present(session, {}).has_value());
    EXPECT_EQ(fixture.workspace->shotCount(), 1);
    EXPECT_EQ(fixture.workspace->activeID(), session->document().id);
}

TEST(ShotWorkspace, ClosingHidesAtOnceAndWritesTheFinalRevisionBeforeLeaving) {
    ShotFixture fixture;
    const auto session = fixture.session();
    ShotController* shot = fixture.presentCapture(session, capturedRegion);
    fixture.store->holdWrites = true;
    shot->close();
    EXPECT_FALSE(shot->panel()->isVisible());
    EXPECT_TRUE(shot->isClosing());
    runUntil([&] { return !fixture.store->heldWrites.empty(); });
    // An edit while the final write runs is written too before the shot goes.
    ASSERT_TRUE(session->setTitle(QStringLiteral("Renamed")));
    EXPECT_EQ(fixture.workspace->shotCount(), 1);
    fixture.store->holdWrites = false;
    fixture.store->releaseHeldWrites();
    runUntil([&] { return fixture.workspace->shotCount() == 0; });
    EXPECT_EQ(fixture.store->written.at(session->document().id), session->document().revision);
    EXPECT_FALSE(fixture.workspace->activeID().has_value());
}

TEST(ShotWorkspace, AStoreFailureOnCloseBringsTheWindowBackAndReportsIt) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    fixture.store->failWrites = true;
    shot->close();
    EXPECT_FALSE(shot->panel()->isVisible());
    runUntil([&] { return !shot->isClosing(); });
    EXPECT_TRUE(shot->panel()->isVisible());
    EXPECT_FALSE(shot->panel()->ignoresMouse());
    EXPECT_EQ(fixture.workspace->shotCount(), 1);
    ASSERT_FALSE(fixture.errors.empty());
    EXPECT_EQ(fixture.errors.back().message, QStringLiteral("The disk is full."));
}

TEST(ShotWorkspace, CopyPutsExactlyTheRenderedPngOnThePasteboard) {
    ShotFixture fixture;
    const auto session = fixture.session();
    ShotController* shot = fixture.presentCapture(session, capturedRegion);
    shot->copyImage(false);
    runUntil([&] { return fixture.workspace->clipboard().pendingCount() == 0; });
    const QList<PasteboardItem> items = fixture.pasteboard->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].types(), QStringList{PasteboardType::png});
    const QByteArray expected = runUntilComplete(shot->cache()->png(session->snapshot()));
    EXPECT_EQ(items[0].data(PasteboardType::png), expected);
    EXPECT_EQ(QImage::fromData(expected).size(), QSize(300, 150));
}

TEST(ShotWorkspace, TheFirstSaveProposesTheTitleInTheOutputFolderAndWritesThere) {
    const struct {
        QString title;
        QString proposed;
    } cases[] = {{QStringLiteral("a/b"), QStringLiteral("a-b.png")},
                 {QString(), QStringLiteral("Capture.png")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        ShotFixture fixture;
        const QString folder = fixture.folder.filePath(QStringLiteral("Output"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(fixture.workspace->outputFolders().select(QUrl::fromLocalFile(folder)));
        const auto session = fixture.session(300, 150, c.title);
        ShotController* shot = fixture.presentCapture(session, capturedRegion);
        fixture.nextSaveLocation = QUrl::fromLocalFile(folder + u'/' + c.proposed);
        shot->saveImage(false);
        ASSERT_EQ(fixture.saveRequests.size(), 1u);
        EXPECT_EQ(fixture.saveRequests[0].directory, folder);
        EXPECT_EQ(fixture.saveRequests[0].name, c.proposed);
        runUntil([&] { return fixture.workspace->fileExports().pendingCount() == 0; });
        QFile written(folder + u'/' + c.proposed);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), runUntilComplete(shot->cache()->png(session->snapshot())));
        // The next plain save writes to the same file without asking.
        shot->saveImage(false);
        EXPECT_EQ(fixture.saveRequests.size(), 1u);
        runUntil([&] { return fixture.workspace->fileExports().pendingCount() == 0; });
    }
}

// A copy clicks, a written file sounds the shutter, and each is announced to assistive
// technologies; output that fails is silent.
enum class Announced { nothing, copied, savedPNG, savedImage };

struct OutputCueCase {
    const char* name;
    std::function<void(ShotFixture&, ShotController&)> output;
    std::vector<FeedbackCue> cues;
    Announced announced = Announced::nothing;
};

QStringList announcementsOf(Announced announced) {
    switch (announced) {
    case Announced::copied:
        return {L10n::copiedAnnouncement()};
    case Announced::savedPNG:
        return {L10n::savedPNGAnnouncement()};
    case Announced::savedImage:
        return {L10n::savedImageAnnouncement()};
    case Announced::nothing:
        break;
    }
    return {};
}

class ShotOutputCueTests : public ::testing::TestWithParam<OutputCueCase> {};

TEST_P(ShotOutputCueTests, OnlySuccessfulOutputSoundsAndIsAnnounced) {
    testing::FeedbackRecording feedback;
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    QSignalSpy announcements(&ChromeEnvironment::shared(),
                             &ChromeEnvironment::announcementRequested);
    GetParam().output(fixture, *shot);
    std::vector<FeedbackCue> cues;
    for (const FeedbackPlaybackRequest& request : feedback.played())
        cues.push_back(request.cue);
    EXPECT_EQ(cues, GetParam().cues);
    QStringList announced;
    for (const QList<QVariant>& arguments : announcements)
        announced.append(arguments.at(0).toString());
    EXPECT_EQ(announced, announcementsOf(GetParam().announced));
}

void copyShot(ShotFixture& fixture, ShotController& shot) {
    shot.copyImage(false);
    runUntil([&] { return fixture.workspace->clipboard().pendingCount() == 0; });
}

void saveShot(ShotFixture& fixture, ShotController& shot, const QString& name) {
    fixture.nextSaveLocation = QUrl::fromLocalFile(fixture.folder.filePath(name));
    shot.saveImage(true);
    runUntil([&] { return fixture.workspace->fileExports().pendingCount() == 0; });
}

// Through the export window, with the dialog answered at once.
void exportShot(ShotFixture& fixture, ShotController& shot, const QString& name) {
    ImageExportController::Chosen answer;
    ImageExportController::Services services{fixture.defaults};
    services.chooseDestination = [&answer](QWidget*,
                                           const ImageExportController::DestinationRequest&,
                                           ImageExportController::Chosen chosen) -> QDialog* {
        answer = std::move(chosen);
        return nullptr;
    };
    auto controller = ImageExportController::make(std::make_shared<ShotExportHost>(&shot),
                                                  *shot.composedSnapshot(), std::move(services))
                          .value();
    controller->exportImage();
    ASSERT_TRUE(answer);
    answer(QUrl::fromLocalFile(fixture.folder.filePath(name)));
    runUntil([&] { return fixture.workspace->fileExports().pendingCount() == 0; });
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ShotOutputCueTests,
    ::testing::Values(OutputCueCase{"Copy", copyShot, {FeedbackCue::click}, Announced::copied},
                      OutputCueCase{"RefusedCopy",
                                    [](ShotFixture& fixture, ShotController& shot) {
                                        fixture.pasteboard->setRefusesWrites(true);
                                        copyShot(fixture, shot);
                                    },
                                    {}},
                      OutputCueCase{"Save",
                                    [](ShotFixture& fixture, ShotController& shot) {
                                        saveShot(fixture, shot, QStringLiteral("shot.png"));
                                    },
                                    {FeedbackCue::shutter},
                                    Announced::savedPNG},
                      OutputCueCase{"SaveIntoAMissingFolder",
                                    [](ShotFixture& fixture, ShotController& shot) {
                                        saveShot(fixture, shot, QStringLiteral("missing/shot.png"));
                                    },
                                    {}},
                      OutputCueCase{"Export",
                                    [](ShotFixture& fixture, ShotController& shot) {
                                        exportShot(fixture, shot, QStringLiteral("shot.png"));
                                    },
                                    {FeedbackCue::shutter},
                                    Announced::savedImage},
                      OutputCueCase{"ExportIntoAMissingFolder",
                                    [](ShotFixture& fixture, ShotController& shot) {
                                        exportShot(fixture, shot,
                                                   QStringLiteral("missing/shot.png"));
                                    },
                                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The editor and the export window offer the same saved styles: the folder beside the library.
TEST(ShotWorkspace, TheExportWindowDecoratesWithTheInspectorOverTheEditorsStyles) {
    ShotFixture fixture;
    fixture.store->presets = fixture.folder.filePath(QStringLiteral("Styles"));
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    shot->exportImage();
    ExportWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ExportWindow*>(widget); found && found->isVisible())
            window = found;
    ASSERT_NE(window, nullptr);
    auto* inspector = window->findChild<MarkupInspector*>();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_EQ(inspector->scope(), MarkupInspector::Scope::decoration);
    EXPECT_TRUE(inspector->showsQuickProperties());
    EXPECT_EQ(inspector->host().presetRoot, fixture.store->presets);
    auto* tabs = window->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isTabEnabled(0));
    EXPECT_EQ(tabs->currentIndex(), 0);

    EditorShotEditors editors(fixture.pasteboard, fixture.defaults);
    const auto editor = editors.makeEditor(*shot);
    EXPECT_EQ(static_cast<ShotEditorBridge&>(*editor).presetFolder(), fixture.store->presets);
    shot->close();
}

TEST(LibraryShotStore, TheSavedStylesLiveBesideTheLibrary) {
    QTemporaryDir folder;
    const auto library = DocumentStore::make(folder.filePath(QStringLiteral("Vistrel/Documents")));
    ASSERT_TRUE(library);
    EXPECT_EQ(LibraryShotStore(*library).presetFolder(),
              folder.filePath(QStringLiteral("Vistrel/Styles")));
}

TEST(ShotWorkspace, ACropKeepsTheRemainingPixelsWhereTheyWereOnTheScreen) {
    ShotFixture fixture;
    const auto session = fixture.session();
    ShotController* shot = fixture.presentCapture(session, capturedRegion);
    ASSERT_NE(shot, nullptr);
    EditState cropped = session->document().edits;
    cropped.crop = PixelRect{50, 20, 200, 100};
    ASSERT_TRUE(session->commit(cropped));
    shot->refresh();
    // 50 pixels in from the left; 20 down from the top, so 30 up from the bottom (y points up).
    EXPECT_EQ(shot->displayedImageFrame(), (Rect{150, 230, 200, 100}));
    cropped.crop.reset();
    ASSERT_TRUE(session->commit(cropped));
    shot->refresh();
    EXPECT_EQ(shot->displayedImageFrame(), capturedRegion) << "undoing the crop puts it back";
}

TEST(ShotWorkspace, ALockedPinIgnoresMovesAndResizes) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    shot->applyPinState({0.6, true, false}, true);
    shot->moveBy({10, 10});
    shot->resizeBy(1.2);
    shot->panelMovedByUser({0, 0});
    EXPECT_EQ(shot->displayedImageFrame(), capturedRegion);
    EXPECT_EQ(fixture.pins->state(shot->id()), (ReferencePinState{0.6, true, false}));
}

TEST(ShotWorkspace, AnInvalidPinOpacityChangesNothing) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    for (const double opacity : {0.1, std::nan(""), 1.5}) {
        shot->applyPinState({opacity, true, true}, true);
        EXPECT_EQ(shot->pinState(), ReferencePinState{});
        EXPECT_FALSE(shot->panel()->ignoresMouse());
    }
    EXPECT_FALSE(fixture.pins->state(shot->id()).has_value());
}

TEST(ShotWorkspace, ClickThroughMakesThePanelIgnoreTheMouseUntilRecovered) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    shot->applyPinState({0.35, true, true}, true);
    EXPECT_TRUE(shot->panel()->ignoresMouse());
    fixture.workspace->recoverPinInteraction();
    EXPECT_EQ(shot->pinState(), (ReferencePinState{0.6, false, false}));
    EXPECT_FALSE(shot->panel()->ignoresMouse());
}

TEST(ShotWorkspace, CtrlScrollZoomsAndAZeroDeltaLeavesTheSize) {
    ShotFixture fixture;
    ShotController* shot = fixture.presentCapture(fixture.session(), capturedRegion);
    const auto scroll = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(shot->imageView(), &event);
        return shot->displayedImageFrame().width();
    };
    EXPECT_DOUBLE_EQ(scroll(0), 300);
    EXPECT_NEAR(scroll(120), 315, 1e-9);
    EXPECT_NEAR(scroll(-120), 300, 1e-9);
}

TEST(ShotWorkspace, HidingReferencesHidesEveryShotAndRestoringBringsThemBack) {
    ShotFixture fixture;
    ShotController* first = fixture.presentCapture(fixture.session(), capturedRegion);
    ShotController* second = fixture.presentCapture(fixture.session(), {600, 200, 300, 150});
    fixture.workspace->hideReferences();
    EXPECT_FALSE(first->panel()->isVisible());
    EXPECT_FALSE(second->panel()->isVisible());
    EXPECT_FALSE(fixture.workspace->activeID().has_value());
    fixture.workspace->activate(first->id());
    EXPECT_FALSE(fixture.workspace->activeID().has_value());
    fixture.workspace->restoreReferences();
    EXPECT_TRUE(first->panel()->isVisible());
    EXPECT_TRUE(second->panel()->isVisible());
    EXPECT_EQ(fixture.workspace->activeID(), second->id());
}

TEST(ShotWorkspace, TheToolbarShowsOnlyOnTheActiveShotInItsOrder) {
    ShotFixture fixture;
    ShotController* first = fixture.presentCapture(fixture.session(), capturedRegion);
    ShotController* second = fixture.presentCapture(fixture.session(), {600, 200, 300, 150});
    EXPECT_FALSE(first->toolbar()->isVisible());
    EXPECT_TRUE(second->toolbar()->isVisible());
    QStringList names;
    for (const ShotToolbarButton* button : second->toolbar()->buttons()) {
        names.append(button->objectName());
    }
    EXPECT_EQ(names, (QStringList{"shot.square.on.square", "shot.drag", "shot.chevron.down",
                                  "shot.pencil", "shot.crop", "shot.text.viewfinder", "shot.pin",
                                  "shot.ellipsis", "shot.xmark"}));
}

TEST(ShotWorkspace, ReopeningTwiceLoadsOnceAndAnswersBothInOrder) {
    ShotFixture fixture;
    const auto session = fixture.session();
    fixture.presentCapture(session, capturedRegion);
    const QUuid id = session->document().id;
    fixture.workspace->shot(id)->close();
    runUntil([&] { return fixture.workspace->shotCount() == 0; });
    std::vector<int> answers;
    fixture.workspace->reopen(id, [&] { answers.push_back(1); });
    fixture.workspace->reopen(id, [&] { answers.push_back(2); });
    runUntil([&] { return answers.size() == 2; });
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));
    EXPECT_NE(fixture.workspace->shot(id), nullptr);
}

TEST(ShotWorkspace, ARetiredWorkspaceRefusesReopensAtOnce) {
    ShotFixture fixture;
    fixture.workspace->retireReopens();
    std::optional<QString> failure;
    fixture.workspace->reopen(QUuid::createUuid(), {},
                              [&](const QString& message) { failure = message; });
    EXPECT_TRUE(failure.has_value());
    EXPECT_TRUE(fixture.errors.empty());
}

TEST(ShotWorkspace, OrderedShotsBreakEqualDatesByIdentifierText) {
    ShotFixture fixture;
    const auto first = fixture.session();
    const auto second = fixture.session();
    const auto asset = first->asset();
    ShotDocument a = first->document();
    ShotDocument b = second->document();
    b.createdAt = a.createdAt;
    auto sessionA = std::make_shared<DocumentSession>(asset, a, DocumentAssets::empty());
    auto sessionB = std::make_shared<DocumentSession>(second->asset(), b, DocumentAssets::empty());
    fixture.presentCapture(sessionA, capturedRegion);
    fixture.presentCapture(sessionB, {600, 200, 300, 150});
    const auto ordered = fixture.workspace->orderedShots();
    ASSERT_EQ(ordered.size(), 2u);
    const auto text = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    EXPECT_LT(text(ordered[0]->id()), text(ordered[1]->id()));
}

} // namespace
} // namespace vistrel

namespace vistrel {
namespace {

using testing::ShotFixture;

RenderSnapshot asComposition(const RenderSnapshot& snapshot) {
    ShotDocument document = snapshot.document();
    document.content = DocumentContentKind::composition;
    return {snapshot.asset(), document, snapshot.assets()};
}

TEST(ShotWorkspaceComposition, AFinishedCompositionIsStoredBeforeItsWindowShows) {
    ShotFixture fixture;
    const RenderSnapshot composition = asComposition(fixture.session()->snapshot());
    const QUuid id = composition.document().id;
    fixture.store->holdWrites = true;
    const auto presented = spawnDetached(
        MainExecutor::shared(), fixture.workspace->presentCompletedComposition(composition, true));
    runUntil([&] { return !fixture.store->heldWrites.empty(); });
    EXPECT_EQ(fixture.workspace->shot(id), nullptr);

    fixture.store->holdWrites = false;
    fixture.store->releaseHeldWrites();
    runUntilComplete(presented);
    ASSERT_TRUE(fixture.store->written.contains(id));
    ASSERT_NE(fixture.workspace->shot(id), nullptr);
    EXPECT_EQ(fixture.workspace->activeID(), id);
}

TEST(ShotWorkspaceComposition, AnythingButACompositionIsRefusedAndNothingStored) {
    ShotFixture fixture;
    const RenderSnapshot capture = fixture.session()->snapshot();
    const auto presented = spawnDetached(
        MainExecutor::shared(), fixture.workspace->presentCompletedComposition(capture, true));
    EXPECT_THROW(runUntilComplete(presented), OutputError);
    EXPECT_EQ(fixture.store->checkpointCalls, 0);
    EXPECT_EQ(fixture.workspace->shotCount(), 0);
}

// The pass keeps shots for as long as the settings window says: what it shows as "Never" (any
// choice above 30 days, a later version's too) has no age limit.
TEST(ShotWorkspaceStorage, ThePassTakesItsAgeLimitFromTheRetentionChoice) {
    const struct {
        std::optional<qint64> stored;
        std::optional<int> days;
    } cases[] = {{std::nullopt, 7}, {0, 7}, {1, 30}, {2, std::nullopt}, {5, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-100));
        ShotFixture fixture;
        if (c.stored)
            (void)fixture.defaults->set(QStringLiteral("retentionChoice"), *c.stored);
        fixture.workspace->retryStorage();
        runUntil([&] { return !fixture.workspace->isStorageRunning(); });
        ASSERT_EQ(fixture.store->maintenancePasses, 1);
        EXPECT_EQ(fixture.store->lastDays, c.days);
        EXPECT_EQ(fixture.workspace->storageState().kind(), StorageState::Kind::ready);
    }
}

TEST(ShotWorkspaceStorage, AFailedPassIsTheStateUntilOneSucceeds) {
    ShotFixture fixture;
    EXPECT_EQ(fixture.workspace->storageState(), StorageState());
    QSignalSpy changes(fixture.workspace.get(), &StorageStatusSource::storageDidChange);
    fixture.store->failMaintenance = QStringLiteral("The disk is gone.");
    fixture.workspace->retryStorage();
    runUntil([&] { return !fixture.workspace->isStorageRunning(); });
    EXPECT_EQ(fixture.workspace->storageState(), StorageState::failed("The disk is gone."));
    // When the pass starts and when it has ended.
    EXPECT_EQ(changes.size(), 2);

    fixture.store->failMaintenance.reset();
    fixture.workspace->retryStorage();
    runUntil([&] { return !fixture.workspace->isStorageRunning(); });
    EXPECT_EQ(fixture.workspace->storageState(), StorageState::ready(StorageReport{}));
}

TEST(ShotWorkspacePins, PinStatesLiveInTheUsersSettings) {
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    const ReferencePinState pinned{0.35, true, false};
    QUuid id;
    {
        ShotWorkspaceServices services;
        services.store = std::make_shared<testing::FakeShotStore>();
        services.rendering = std::make_shared<testing::CountingRendering>();
        services.pasteboard = std::make_shared<InMemoryPasteboard>();
        services.defaults = defaults;
        ShotWorkspace workspace(std::move(services));
        EXPECT_FALSE(workspace.pinPreferences().state(QUuid::createUuid()).has_value());
        id = QUuid::createUuid();
        ASSERT_TRUE(workspace.pinPreferences().save(pinned, id));
    }
    EXPECT_TRUE(defaults->data(PinPreferences::key()).has_value());
    EXPECT_EQ(PinPreferences(defaults).state(id), pinned);
}

// Window commands from the editor reach the shot it edits, while that shot is the active one.
TEST(ShotWorkspaceCommands, TheEditorWindowCommandsItsShot) {
    ShotFixture fixture(std::make_shared<EditorShotEditors>(std::make_shared<InMemoryPasteboard>(),
                                                            UserDefaults::inMemory()));
    ShotController* edited = fixture.presentCapture(fixture.session(), capturedRegion);
    ShotController* other = fixture.presentCapture(fixture.session(), {600, 200, 300, 150});
    edited->edit(false);
    ASSERT_TRUE(edited->hasEditor());
    auto* editorWindow = const_cast<QWidget*>(edited->editor()->window());
    ASSERT_NE(editorWindow, nullptr);

    fixture.workspace->activate(edited->id());
    EXPECT_EQ(fixture.workspace->commandShot(editorWindow), edited);
    fixture.workspace->activate(other->id());
    EXPECT_EQ(fixture.workspace->commandShot(editorWindow), nullptr);
    EXPECT_EQ(fixture.workspace->commandShot(other->panel()), other);
    EXPECT_EQ(fixture.workspace->commandShot(nullptr), nullptr);
    edited->close();
    other->close();
    // Gone, not just asked to go: a later test may need nothing on screen.
    runUntil([&] { return fixture.workspace->shotCount() == 0; });
}

} // namespace
} // namespace vistrel
