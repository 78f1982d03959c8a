#include "VistrelKit/Projects/ProjectFixtures.h"

#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace vistrel {
namespace {

using testing::bytesOf;
using testing::listing;
using testing::putFile;

class ProjectPackageWriterTests : public testing::PackageFixture {
protected:
    // A shot whose source is a PNG of exactly `byteCount` bytes, padded by a private chunk.
    static RenderSnapshot shotWithSourceOf(qsizetype byteCount) {
        const QByteArray png = testing::encodedPng(40, 30);
        const qsizetype headerEnd = 8 + 25;
        const qsizetype padding = byteCount - png.size() - 12;
        QByteArray padded = png.left(headerEnd);
        testing::appendChunk(padded, "vsPd", QByteArray(padding, '\0'));
        padded += png.mid(headerEnd);
        ShotDocument document = ShotDocument::make(QUuid::createUuid(), "Big", {40, 30});
        return RenderSnapshot(ImageAsset::fromArchivedPngData(padded, 64).value(), document,
                              DocumentAssets::empty());
    }

    Result<ProjectPackage::Exported, ProjectPackageError>
    write(const RenderSnapshot& snapshot, const QString& name = "Shot.vistrel",
          const ProjectPackage::WriteSteps& steps = {}) {
        return ProjectPackage::write(snapshot, std::nullopt, url(name), steps);
    }

    QString titleAt(const QString& package) const {
        return QString::fromStdString(
            Json::parse(bytesOf(package + "/manifest.json").toStdString())["document"]["title"]);
    }
};

TEST_F(ProjectPackageWriterTests, SecondSaveKeepsTheFirstAsAHiddenBackup) {
    written(shot(0, "First"), "Shot.VISTREL");
    const ProjectPackage::Exported second = written(shot(1, "Second"), "Shot.VISTREL");
    EXPECT_EQ(second.url, url("Shot.VISTREL"));
    ASSERT_TRUE(second.backup);
    const QString backup = second.backup->toLocalFile();
    EXPECT_TRUE(QFileInfo(backup).fileName().startsWith(".Vistrel-backup-"));
    EXPECT_TRUE(backup.endsWith(".vistrel"));
    EXPECT_EQ(titleAt(backup), "First");
    EXPECT_EQ(titleAt(path("Shot.VISTREL")), "Second");
    // Nothing else is left beside them: no staging folder.
    EXPECT_EQ(listing(m_folder.path()),
              QStringList({QFileInfo(backup).fileName(), "Shot.VISTREL"}));
    EXPECT_FALSE(written(shot(), "Other.vistrel").backup);
}

TEST_F(ProjectPackageWriterTests, OnlyAPackageIsEverReplaced) {
    const auto link = [this](const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(path("target")).constData(),
                            QFile::encodeName(path(at)).constData()),
                  0);
    };
    const struct {
        const char* name;
        std::function<void(const QString& destination)> make;
        ProjectPackageError expected;
    } cases[] = {
        {"a file", [](const QString& d) { putFile(d, "keep"); }, ProjectPackageFailure::invalid},
        {"a link", [&](const QString&) { link("Shot.vistrel"); }, ProjectPackageFailure::invalid},
        {"a folder without manifest",
         [](const QString& d) {
             QDir().mkdir(d);
             putFile(d + "/notes.txt", "keep");
         },
         ProjectPackageFailure::invalid},
        {"a linked manifest",
         [&](const QString& d) {
             QDir().mkdir(d);
             putFile(path("target"), R"({"version":1})");
             link("Shot.vistrel/manifest.json");
         },
         ProjectPackageFailure::invalid},
        {"a package of version 2",
         [](const QString& d) {
             QDir().mkdir(d);
             putFile(d + "/manifest.json", R"({"version":2})");
         },
         ProjectPackageFailure::unsupportedVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
        c.make(path("Shot.vistrel"));
        const QStringList before = listing(m_folder.path());
        const QStringList inside = listing(path("Shot.vistrel"));
        const auto result = write(shot());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.expected);
        EXPECT_EQ(listing(m_folder.path()), before);
        EXPECT_EQ(listing(path("Shot.vistrel")), inside);
    }
}

TEST_F(ProjectPackageWriterTests, DestinationMustBeAPackageFile) {
    for (const QUrl& destination : {url("Shot.png"), url("vistrel"), url("Shot.vistrel/"),
                                    QUrl("https://example.com/Shot.vistrel")}) {
        SCOPED_TRACE(destination.toString().toStdString());
        const auto result = ProjectPackage::write(shot(), std::nullopt, destination);
        EXPECT_EQ(result.error(), ProjectPackageError(ProjectPackageFailure::invalid));
    }
    EXPECT_TRUE(listing(m_folder.path()).isEmpty());
}

TEST_F(ProjectPackageWriterTests, TextOfAnotherImageIsRefused) {
    const RenderSnapshot snapshot = shot(1);
    const StoredText text = textOf(snapshot);
    ShotDocument cropped = snapshot.document();
    cropped.edits.crop = PixelRect{2, 2, 20, 20};
    cropped.schemaVersion = std::max(cropped.schemaVersion, cropped.requiredSchemaVersion());
    const RenderSnapshot later(snapshot.asset(), cropped, snapshot.assets());
    const auto result = ProjectPackage::write(later, text, url("Shot.vistrel"));
    EXPECT_EQ(result.error(), ProjectPackageError(StoredTextFailure::imageChanged));
    StoredText otherSource = text;
    otherSource.identity.sourceDigest = QString(64, 'c');
    EXPECT_EQ(ProjectPackage::write(snapshot, otherSource, url("Shot.vistrel")).error(),
              ProjectPackageError(StoredTextFailure::imageChanged));
    EXPECT_TRUE(listing(m_folder.path()).isEmpty());
}

TEST_F(ProjectPackageWriterTests, CancelBeforePublishingLeavesNoTrace) {
    testing::TaskScope scope(testing::TaskScope::Start::running);
    const ProjectPackage::WriteSteps steps{.staged = [&](const QString&) { scope.cancel(); }};
    EXPECT_THROW((void)write(shot(2), "Shot.vistrel", steps), CancellationError);
    EXPECT_TRUE(listing(m_folder.path()).isEmpty());
}

TEST_F(ProjectPackageWriterTests, ItemAppearingWhileStagingIsNeverHidden) {
    const ProjectPackage::WriteSteps folderAppears{.staged = [&](const QString&) {
        QDir().mkdir(path("Shot.vistrel"));
        putFile(path("Shot.vistrel/notes.txt"), "theirs");
    }};
    EXPECT_EQ(write(shot(), "Shot.vistrel", folderAppears).error(),
              ProjectPackageError(ProjectPackageFailure::invalid));
    EXPECT_EQ(listing(m_folder.path()), QStringList({"Shot.vistrel"}));
    EXPECT_EQ(bytesOf(path("Shot.vistrel/notes.txt")), "theirs");

    // A package saved meanwhile by someone else is a package: replaced, and kept as a backup.
    QDir(path("Shot.vistrel")).removeRecursively();
    const ProjectPackage::WriteSteps packageAppears{
        .staged = [&](const QString&) { written(shot(0, "Theirs")); }};
    const auto exported = write(shot(0, "Ours"), "Shot.vistrel", packageAppears);
    ASSERT_TRUE(exported && exported->backup);
    EXPECT_EQ(titleAt(exported->backup->toLocalFile()), "Theirs");
    EXPECT_EQ(titleAt(path("Shot.vistrel")), "Ours");
}

TEST_F(ProjectPackageWriterTests, ReplacementFailingHalfwayRestoresTheOldPackage) {
    written(shot(0, "Old"));
    StagedFolder::Renames renames = StagedFolder::Renames::system();
    const auto system = renames.moveWithoutReplacing;
    renames.moveWithoutReplacing = [system](const QString& from,
                                            const QString& to) -> Result<void, FileError> {
        if (QFileInfo(to).fileName().startsWith(".Vistrel-backup-"))
            return failure(FileError{FileFailure::moveFailed, to, EIO});
        return system(from, to);
    };
    const auto result = write(shot(0, "New"), "Shot.vistrel", {.renames = renames});
    ASSERT_FALSE(result);
    EXPECT_EQ(std::get<FileError>(result.error()).code, EIO);
    EXPECT_EQ(titleAt(path("Shot.vistrel")), "Old");
    EXPECT_EQ(listing(m_folder.path()), QStringList({"Shot.vistrel"}));

    renames = StagedFolder::Renames::system();
    renames.exchange = [](const QString&, const QString& to) -> Result<void, FileError> {
        return failure(FileError{FileFailure::moveFailed, to, EINVAL});
    };
    EXPECT_FALSE(write(shot(0, "New"), "Shot.vistrel", {.renames = renames}));
    EXPECT_EQ(titleAt(path("Shot.vistrel")), "Old");
    EXPECT_EQ(listing(m_folder.path()), QStringList({"Shot.vistrel"}));
}

TEST_F(ProjectPackageWriterTests, SourceMayHoldUpToItsLimit) {
    EXPECT_TRUE(write(shotWithSourceOf(ProjectPackage::maximumSourceBytes), "Largest.vistrel"));
    EXPECT_EQ(QFileInfo(path("Largest.vistrel/source.png")).size(),
              ProjectPackage::maximumSourceBytes);
    QDir(path("Largest.vistrel")).removeRecursively();
    EXPECT_EQ(write(shotWithSourceOf(ProjectPackage::maximumSourceBytes + 1)).error(),
              ProjectPackageError(ProjectPackageFailure::invalid));
    EXPECT_TRUE(listing(m_folder.path()).isEmpty());
}

} // namespace
} // namespace vistrel
