// The bulk export from the library window over real stores: the folder it makes, the files in
// it, items changed since they were chosen, the retry, refusals of the whole run and the quit.

#include "App/Library/RecentLibraryFixture.h"

#include "App/Library/RecentElidedLabel.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/ImageOutput/ImageExportRecipe.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class RecentBulkExportTests : public RecentLibraryFixture {
protected:
    RecentBulkExportTests() { EXPECT_TRUE(QDir().mkpath(destination())); }

    QString destination() const { return folder.path() + QStringLiteral("/Exports"); }

    // Asks for the folder and answers it.
    void exportSelection(const std::vector<QUuid>& ids, std::optional<QString> chosen) {
        select(ids);
        answerFolder = nullptr;
        controller->exportSelectedClip();
        ASSERT_TRUE(answerFolder);
        std::exchange(answerFolder, nullptr)(std::move(chosen));
    }
    void settleExport() {
        ASSERT_TRUE(becomes([&] { return controller->bulkIDs().empty(); }));
        ASSERT_TRUE(becomes([&] { return controller->runningChanges() == 0; }));
    }
    // The one "Ombrix-<UUID>" folder made so far.
    QDir exportFolder() const {
        const QStringList made = QDir(destination()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(made.size(), 1);
        return QDir(destination() + QLatin1Char('/') + made.value(0));
    }
    static QString fileName(const QString& title, const QUuid& id, const char* extension) {
        return title + QLatin1Char('-') + id.toString(QUuid::WithoutBraces).toUpper() +
               QLatin1Char('.') + QLatin1String(extension);
    }
    QByteArray recipePNG(const QUuid& id) {
        const RenderSnapshot snapshot = runUntilComplete(library->loadSnapshot(id)).value();
        return ImageExportRecipe::make(snapshot, ImageExportRecipe::Format::png, std::nullopt, 0.9,
                                       {1, 1, 1})
            .value()
            .encoded()
            .value();
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A two-second movie made by ffmpeg, adopted and trimmed to 0.5–1.5 s.
    ClipDocument storeMovie(const QString& title) {
        const QString path = folder.path() + QStringLiteral("/staged.mp4");
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=2",
                      "-c:v", "libx264", "-pix_fmt", "yuv420p", path});
        EXPECT_TRUE(ffmpeg.waitForFinished(60'000));
        EXPECT_EQ(ffmpeg.exitCode(), 0);
        ClipDocument document =
            runUntilComplete(clipStore->adopt(QUrl::fromLocalFile(path), title, false))
                .value()
                .document;
        document.range = {{30000, 60000}, {90000, 60000}};
        EXPECT_TRUE(runUntilComplete(clipStore->checkpoint(document)).hasValue());
        return runUntilComplete(clipStore->metadata(document.id)).value();
    }
};

TEST_F(RecentBulkExportTests, AShotAndAClipBecomeAPNGAndAnMP4InANewFolder) {
    const ShotDocument shot = storeShot(QStringLiteral("Screen"), 64, 48);
    const ClipDocument clip = storeMovie(QStringLiteral("Movie"));
    showLibrary();
    exportSelection({shot.id, clip.id}, destination());
    EXPECT_FALSE(controller->exportButton()->isEnabled());
    settleExport();

    const QDir made = exportFolder();
    EXPECT_TRUE(made.dirName().startsWith(QStringLiteral("Ombrix-")));
    EXPECT_EQ(contents(made.filePath(fileName("Screen", shot.id, "png"))), recipePNG(shot.id));
    const QString movie = made.filePath(fileName("Movie", clip.id, "mp4"));
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration",
                                              "-of", "default=nw=1:nk=1", movie});
    ASSERT_TRUE(ffprobe.waitForFinished(30'000));
    EXPECT_NEAR(QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().toDouble(), 1.0, 0.1);

    EXPECT_EQ(controller->note()->text(),
              L10n::libraryBulkResult(2, 0) + QLatin1Char('\n') + made.path());
    EXPECT_TRUE(controller->failedExports().empty());
    EXPECT_TRUE(controller->retryExportButton()->isHidden());
}

TEST_F(RecentBulkExportTests, AShotEditedWhileThePanelIsOpenFailsAndTheRetryTakesItsEdits) {
    const ShotDocument edited = storeShot(QStringLiteral("Edited"), 64, 48);
    const ShotDocument plain = storeShot(QStringLiteral("Plain"), 64, 48);
    ShotController* open = openShot(edited.id);
    ASSERT_NE(open, nullptr);
    showLibrary();
    select({edited.id, plain.id});
    controller->exportSelectedClip();
    ASSERT_TRUE(answerFolder);
    EditState crop = open->session()->document().edits;
    crop.crop = PixelRect{0, 0, 32, 24};
    open->session()->commit(crop);
    std::exchange(answerFolder, nullptr)(destination());
    settleExport();

    const QDir made = exportFolder();
    EXPECT_FALSE(made.exists(fileName("Edited", edited.id, "png")));
    EXPECT_TRUE(made.exists(fileName("Plain", plain.id, "png")));
    EXPECT_EQ(controller->note()->text(), L10n::libraryBulkResult(1, 1) + QLatin1Char('\n') +
                                              made.path() + QStringLiteral("\nEdited: ") +
                                              L10n::libraryItemChanged());
    ASSERT_EQ(controller->failedExports().size(), 1u);
    EXPECT_FALSE(controller->retryExportButton()->isHidden());

    QDir(made).removeRecursively();
    controller->retryBulkExport();
    ASSERT_TRUE(becomes([&] { return bool(answerFolder); }));
    std::exchange(answerFolder, nullptr)(destination());
    settleExport();
    const QDir again = exportFolder();
    EXPECT_EQ(contents(again.filePath(fileName("Edited", edited.id, "png"))), recipePNG(edited.id));
    EXPECT_EQ(
        QImage::fromData(contents(again.filePath(fileName("Edited", edited.id, "png")))).size(),
        QSize(32, 24));
    EXPECT_TRUE(controller->failedExports().empty());
}

TEST_F(RecentBulkExportTests, ARunThatCannotStartFailsAsAWholeAndEveryItemCanBeRetried) {
    const ShotDocument first = storeShot(QStringLiteral("First"));
    const ShotDocument second = storeShot(QStringLiteral("Second"));
    showLibrary();
    writeFile(destination() + QStringLiteral("/file"), "not a folder");
    exportSelection({first.id, second.id}, destination() + QStringLiteral("/file"));
    settleExport();
    EXPECT_EQ(controller->failedExports().size(), 2u);
    EXPECT_TRUE(controller->workFeedback());
    EXPECT_FALSE(controller->retryExportButton()->isHidden());
}

TEST_F(RecentBulkExportTests, ACancelledPanelOrATrashedItemStartsNothing) {
    const ShotDocument shot = storeShot(QStringLiteral("Shot"));
    const ShotDocument other = storeShot(QStringLiteral("Other"));
    showLibrary();
    exportSelection({shot.id, other.id}, std::nullopt);
    EXPECT_TRUE(controller->bulkIDs().empty());
    EXPECT_EQ(controller->runningChanges(), 0u);
    EXPECT_TRUE(QDir(destination()).isEmpty());

    RecentItem trashed = *listed(shot.id);
    ShotDocument document = *trashed.shot();
    document.trashedAt = QDateTime::currentDateTimeUtc();
    controller->beginBulkExport({RecentItem(document), *listed(other.id)});
    EXPECT_EQ(folderPanels, 1);
}

TEST_F(RecentBulkExportTests, AQuitDuringTheExportWaitsForItAndReportsItsFailures) {
    const ShotDocument edited = storeShot(QStringLiteral("Edited"));
    const ShotDocument plain = storeShot(QStringLiteral("Plain"));
    ShotController* open = openShot(edited.id);
    ASSERT_NE(open, nullptr);
    showLibrary();
    select({edited.id, plain.id});
    controller->exportSelectedClip();
    ASSERT_TRUE(answerFolder);
    // The edit's write waits, and so does the run.
    shotStore->holdCheckpoints = true;
    EditState crop = open->session()->document().edits;
    crop.crop = PixelRect{0, 0, 20, 10};
    open->session()->commit(crop);
    std::exchange(answerFolder, nullptr)(destination());
    ASSERT_TRUE(becomes([&] { return !shotStore->held.empty(); }));
    auto quit = spawnDetached(MainExecutor::shared(), controller->prepareToTerminate());
    EXPECT_FALSE(quit.isFinished());
    shotStore->holdCheckpoints = false;
    shotStore->releaseHeld();
    const QStringList failures = runUntilComplete(quit);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(L10n::libraryBulkResult(1, 1)));
    EXPECT_TRUE(failures[0].endsWith(L10n::libraryItemChanged()));
}

} // namespace
} // namespace vistrel
