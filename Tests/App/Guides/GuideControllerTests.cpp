// The guide window without a desktop: the limits of its fields, its step commands, its exports
// and its close, over a real file queue in a private folder and a clock the test turns.

#include "App/Guides/GuideController.h"
#include "App/Guides/GuideStepEditorOwner.h"
#include "App/Guides/GuideStepList.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Output/PreviewImageView.h"
#include "App/Shot/ShotWorkspace.h"

#include "App/Editor/Window/EditorController.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "Support/EventWait.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Guides/GuideFixtures.h"
#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Projects/ProjectPackageError.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::guideOf;
using testing::waitFor;

class GuideControllerTests : public ::testing::Test {
protected:
    GuideController& open(const GuideSnapshot& guide,
                          const QString& drafts = QStringLiteral("Guides")) {
        files = std::make_shared<GuideFileOperations>(folder.filePath(drafts));
        GuideController::Services services;
        services.clock = &clock;
        services.chooseImages = [this](QWidget*, std::function<void(QStringList)> chosen) {
            chosen(chosenImages);
        };
        services.chooseDestination = [this](QWidget*, const GuideExportRequest& request,
                                            std::function<void(std::optional<QString>)> chosen) {
            requests.push_back(request);
            chosen(destination);
        };
        services.makeStepEditor = [this](EditorOwner& owner) {
            EditorController::Services editor;
            editor.canvas.objectPasteboard = &pasteboard;
            editor.canvas.beep = [] {};
            editor.defaults = defaults.get();
            return std::make_unique<EditorController>(owner, editor);
        };
        services.showError = [this](QWidget*, const QString& message) {
            editorErrors.append(message);
        };
        controller = std::make_unique<GuideController>(std::make_unique<GuideEditingSession>(guide),
                                                       files, nullptr, services);
        controller->onClose = [this] { ++closes; };
        controller->makeWindow();
        controller->window()->show();
        controller->refresh();
        return *controller;
    }
    void TearDown() override {
        if (controller) {
            if (EditorController* editor = controller->stepEditor())
                (void)QTest::qWaitFor(
                    [editor] { return !editor->canvas().preparation().isPreparing(); });
            (void)waitFor([&] { return !files->isWorking(); });
        }
        controller.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    std::vector<QString> titles() const {
        std::vector<QString> names;
        for (const GuideStep& step : controller->session().document().steps)
            names.push_back(step.title);
        return names;
    }
    QString writePicture(const QString& name, QColor color = Qt::darkGreen) const {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(color);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    void clickRow(int row) {
        GuideStepList& table = controller->table();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualItemRect(table.item(row)).center());
    }
    std::unique_ptr<QMimeData> dragOf(int row) const {
        return std::unique_ptr<QMimeData>(controller->stepMimeData(row));
    }

    QTemporaryDir folder;
    ManualClock clock;
    InMemoryPasteboard pasteboard;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    std::shared_ptr<GuideFileOperations> files;
    QStringList chosenImages;
    std::optional<QString> destination;
    std::vector<GuideExportRequest> requests;
    QStringList editorErrors;
    int closes = 0;
    std::unique_ptr<GuideController> controller;
};

TEST_F(GuideControllerTests, AGuideWithoutStepsShowsEmptyDisabledFieldsAndProposesGuideNames) {
    GuideController& guide = open(guideOf(0, QString()));
    EXPECT_FALSE(guide.selectedID());
    EXPECT_FALSE(guide.titleField().isEnabled());
    EXPECT_TRUE(guide.body().isReadOnly());
    EXPECT_TRUE(guide.preview().image().isNull());
    EXPECT_EQ(guide.window()->minimumSize(), QSize(920, 720));

    for (const auto format :
         {std::optional(GuideExports::Format::pdf), std::optional(GuideExports::Format::pngPages),
          std::optional<GuideExports::Format>()})
        guide.chooseExport(format);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].proposedName, "Guide.pdf");
    EXPECT_EQ(requests[0].help, L10n::uiGuidePDFHelp("0"));
    EXPECT_EQ(requests[1].proposedName, "Guide-pages");
    EXPECT_EQ(requests[2].proposedName, "Guide.captureguide");
    EXPECT_EQ(requests[2].help, L10n::uiGuidePackageHelp());
    EXPECT_EQ(GuideController::proposedName("Setup/Network/Wi-Fi", GuideExports::Format::pdf),
              "Setup-Network-Wi-Fi.pdf");
}

TEST_F(GuideControllerTests, AStepTitleOverItsLimitIsRefusedAndKeepsTheSelection) {
    GuideController& guide = open(guideOf(3));
    const QUuid first = *guide.selectedID();
    const QString tooLong(GuideDocument::maximumTitleCharacters + 1, QLatin1Char('t'));
    guide.titleField().setText(tooLong);
    EXPECT_FALSE(guide.commitFields());
    EXPECT_EQ(guide.status().text(), L10n::guideTextLimit());

    clickRow(2);
    EXPECT_EQ(guide.selectedID(), first);
    EXPECT_EQ(guide.titleField().text(), tooLong);
    EXPECT_TRUE(guide.table().item(0)->isSelected());
    EXPECT_EQ(guide.session().document().steps[0].title, "Step 1");

    // Once the text fits again the click goes through.
    guide.titleField().setText(QStringLiteral("Fits"));
    clickRow(2);
    EXPECT_TRUE(
        waitFor([&] { return guide.selectedID() == guide.session().document().steps[2].id; }));
    EXPECT_EQ(guide.session().document().steps[0].title, "Fits");
}

TEST_F(GuideControllerTests, MovesAtTheEndsChangeNothingAndRemovingTheOnlyStepIsUndone) {
    GuideController& guide = open(guideOf(3));
    guide.moveUp();
    EXPECT_FALSE(guide.session().canUndo());
    guide.moveDown();
    EXPECT_EQ(titles(), (std::vector<QString>{"Step 2", "Step 1", "Step 3"}));
    guide.moveDown();
    guide.moveDown();
    EXPECT_EQ(titles(), (std::vector<QString>{"Step 2", "Step 3", "Step 1"}));

    GuideController& single = open(guideOf(1));
    const GuideStep only = single.session().document().steps[0];
    single.removeStep();
    EXPECT_TRUE(single.session().document().steps.empty());
    EXPECT_FALSE(single.selectedID());
    EXPECT_FALSE(single.titleField().isEnabled());
    EXPECT_TRUE(single.body().isReadOnly());
    single.undo();
    ASSERT_EQ(single.session().document().steps.size(), 1u);
    EXPECT_EQ(single.session().document().steps[0], only);
    EXPECT_EQ(single.selectedID(), only.id);
    EXPECT_TRUE(single.session().snapshot()->resources().contains(only.resourceID));
}

TEST_F(GuideControllerTests, DropsReorderOnlyStepsDraggedInTheSameWindow) {
    GuideController& guide = open(guideOf(3));
    const auto data = dragOf(1);
    ASSERT_TRUE(data);
    const QString carried = QString::fromUtf8(data->data(GuideController::stepMimeType));
    EXPECT_EQ(carried, carried.toUpper());
    EXPECT_EQ(QUuid::fromString(carried), guide.session().document().steps[1].id);
    EXPECT_FALSE(dragOf(3));

    EXPECT_TRUE(guide.acceptsDropFrom(&guide.table()));
    EXPECT_FALSE(guide.acceptsDropFrom(nullptr));
    GuideStepList otherWindowsTable;
    EXPECT_FALSE(guide.acceptsDropFrom(&otherWindowsTable));

    // The second below the third, then the third to the top.
    EXPECT_TRUE(guide.acceptDrop(*dragOf(1), 3));
    EXPECT_EQ(titles(), (std::vector<QString>{"Step 1", "Step 3", "Step 2"}));
    EXPECT_TRUE(guide.acceptDrop(*dragOf(2), 0));
    EXPECT_EQ(titles(), (std::vector<QString>{"Step 2", "Step 1", "Step 3"}));

    QMimeData foreign;
    foreign.setData(GuideController::stepMimeType,
                    QByteArray::fromStdString(encodeUuid(QUuid::createUuid())));
    EXPECT_FALSE(guide.acceptDrop(foreign, 0));
    EXPECT_FALSE(guide.acceptDrop(QMimeData(), 0));
}

TEST_F(GuideControllerTests, ChosenImagesAddStepsWithinTheLimitAndStopAtTheFirstBadFile) {
    GuideController& guide = open(guideOf(60));
    for (int index = 0; index < 5; ++index)
        chosenImages.append(writePicture(QStringLiteral("screen %1.png").arg(index + 1)));
    guide.addImages();
    EXPECT_FALSE(guide.isImporting());
    EXPECT_EQ(guide.session().document().steps.size(), 60u);

    chosenImages.removeLast();
    guide.addImages();
    ASSERT_TRUE(waitFor([&] { return !guide.isImporting(); }));
    const auto& steps = guide.session().document().steps;
    ASSERT_EQ(steps.size(), 64u);
    EXPECT_EQ(steps[60].title, "screen 1");
    EXPECT_EQ(steps[63].title, "screen 4");
    EXPECT_EQ(guide.selectedID(), steps[63].id);
    EXPECT_EQ(guide.table().currentRow(), 63);

    // The third of five is no picture: two steps, its error, and the last two skipped.
    GuideController& small = open(guideOf(1));
    QFile broken(folder.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    chosenImages = {writePicture("a.png"), writePicture("b.png"), broken.fileName(),
                    writePicture("d.png"), writePicture("e.png")};
    small.addImages();
    ASSERT_TRUE(waitFor([&] { return !small.isImporting(); }));
    EXPECT_EQ(titles(), (std::vector<QString>{"Step 1", "a", "b"}));
    EXPECT_EQ(small.status().text(), errorDescription(GuideWorkFailure(ImageFailure::unreadable)));
    // Each added step is its own undo step.
    small.undo();
    EXPECT_EQ(titles(), (std::vector<QString>{"Step 1", "a"}));
}

TEST_F(GuideControllerTests, ExportsReportTheirOutcomeInTheStatusLine) {
    GuideController& guide = open(guideOf(2));
    QDir(folder.path()).mkdir("Taken-pages");
    destination = folder.filePath("Taken-pages");
    guide.chooseExport(GuideExports::Format::pngPages);
    ASSERT_TRUE(waitFor([&] { return !files->isWorking() && files->waitingJobs() == 0; }));
    EXPECT_EQ(guide.status().text(), L10n::projectInvalid());

    destination = folder.filePath("Guide.pdf");
    guide.chooseExport(GuideExports::Format::pdf);
    ASSERT_TRUE(waitFor([&] { return guide.status().text() == L10n::guideExported(); }));
    EXPECT_TRUE(QFile::exists(folder.filePath("Guide.pdf")));

    // A queue that takes no more work: the capacity text, not the text limit's.
    for (std::size_t job = 0; job <= GuideFileOperations::waitingLimit; ++job)
        files->submit(std::nullopt, [] { return Result<void, GuidePackageError>(); }, {});
    destination = folder.filePath("Late.pdf");
    guide.chooseExport(GuideExports::Format::pdf);
    EXPECT_EQ(guide.status().text(), errorDescription(GuideFailure::capacity));
}

TEST_F(GuideControllerTests, TypingCommitsOncePerPauseAndDraftsAfterTheLastChange) {
    GuideController& guide = open(guideOf(2));
    QTest::keyClicks(&guide.body(), "abc");
    EXPECT_EQ(guide.session().document().steps[0].body, "");
    ASSERT_TRUE(waitFor([&] { return clock.sleeperCount() == 1; }));
    clock.advance(GuideController::commitDelay);
    ASSERT_TRUE(waitFor([&] { return guide.session().document().steps[0].body == "abc"; }));
    guide.session().undo();
    EXPECT_EQ(guide.session().document().steps[0].body, "");
    guide.session().redo();

    // The draft follows 750 ms after the last change.
    ASSERT_TRUE(waitFor([&] { return clock.sleeperCount() == 1; }));
    EXPECT_FALSE(QFile::exists(files->draftPath(guide.session().document().id)));
    clock.advance(GuideController::autosaveDelay);
    ASSERT_TRUE(waitFor([&] { return guide.status().text() == L10n::guideSaved(); }));
    const auto written =
        GuidePackage::read(QUrl::fromLocalFile(files->draftPath(guide.session().document().id)));
    ASSERT_TRUE(written.hasValue());
    EXPECT_EQ(written->document().steps[0].body, "abc");

    // Another step's text never comes back through the body's undo.
    clickRow(1);
    ASSERT_TRUE(
        waitFor([&] { return guide.selectedID() == guide.session().document().steps[1].id; }));
    EXPECT_FALSE(guide.body().document()->isUndoAvailable());
}

TEST_F(GuideControllerTests, AFailedClosingDraftKeepsTheWindowOpenWithItsError) {
    // The drafts folder would lie below a plain file: every draft fails.
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GuideController& guide = open(guideOf(1), QStringLiteral("blocker/Guides"));
    EXPECT_FALSE(guide.window()->close());
    EXPECT_TRUE(guide.isClosePending());
    ASSERT_TRUE(waitFor([&] { return !guide.isClosePending(); }));
    EXPECT_TRUE(guide.window());
    EXPECT_TRUE(guide.window()->isVisible());
    EXPECT_FALSE(guide.status().text().isEmpty());
    EXPECT_TRUE(guide.titleField().isEnabled());
    EXPECT_EQ(closes, 0);

    GuideController& good = open(guideOf(1));
    good.window()->close();
    ASSERT_TRUE(waitFor([&] { return closes == 1; }));
    EXPECT_FALSE(good.window());
    EXPECT_TRUE(QFile::exists(files->draftPath(good.session().document().id)));
}

TEST_F(GuideControllerTests, AnAppliedStepImageKeepsTheTextAndIsOneUndoStep) {
    GuideController& guide = open(guideOf(2, "Guide", GuideDocument::Theme::light, "Body"));
    const GuideStep before = guide.session().document().steps[0];
    guide.editStep();
    ASSERT_TRUE(guide.stepEditor());
    // The guide window stays while its step is edited; a second edit opens nothing.
    EXPECT_FALSE(guide.window()->close());
    EXPECT_FALSE(guide.isClosePending());
    guide.editStep();

    // The editor's document is a copy under an id of its own.
    const auto session = guide.stepOwner()->session();
    const GuideSnapshot current = guide.session().snapshot().value();
    EXPECT_NE(session->document().id,
              current.resources().constFind(before.resourceID)->document().id);
    EditState edits = session->document().edits;
    edits.crop = PixelRect{0, 0, 20, 10};
    ASSERT_TRUE(session->commit(edits));
    guide.stepEditor()->done();
    ASSERT_TRUE(waitFor([&] { return !guide.stepEditor(); }));
    const GuideStep after = guide.session().document().steps[0];
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.body, before.body);
    EXPECT_NE(after.resourceID, before.resourceID);
    guide.session().undo();
    EXPECT_EQ(guide.session().document().steps[0], before);

    // Closed without applying: the guide stays as it was.
    guide.editStep();
    ASSERT_TRUE(guide.stepEditor());
    guide.stepEditor()->windowShouldClose();
    ASSERT_TRUE(waitFor([&] { return !guide.stepEditor(); }));
    EXPECT_EQ(guide.session().document().steps[0], before);
}

TEST_F(GuideControllerTests, AnApplyTheGuideRefusesKeepsTheEditorOpenWithItsEdits) {
    GuideController& guide = open(guideOf(1));
    guide.editStep();
    ASSERT_TRUE(guide.stepEditor());
    EditState edits = guide.stepOwner()->session()->document().edits;
    edits.crop = PixelRect{0, 0, 20, 10};
    ASSERT_TRUE(guide.stepOwner()->session()->commit(edits));
    // The step is gone from the guide meanwhile: there is nothing to apply to.
    GuideDocument emptied = guide.session().document();
    emptied.steps.clear();
    ASSERT_TRUE(guide.session().commit(emptied));

    guide.stepEditor()->done();
    EXPECT_EQ(editorErrors, QStringList{errorDescription(GuideWorkFailure(GuideFailure::invalid))});
    ASSERT_TRUE(guide.stepEditor());
    EXPECT_FALSE(guide.stepOwner()->isClosing());
    EXPECT_EQ(guide.stepOwner()->session()->document().edits.crop, edits.crop);
}

} // namespace
} // namespace vistrel
