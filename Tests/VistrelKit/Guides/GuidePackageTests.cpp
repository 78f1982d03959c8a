#include "VistrelKit/Guides/GuideFixtures.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Guides/GuidePackage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {
namespace {

using testing::guideOf;
using testing::stepImage;
using testing::stepOf;

class GuidePackageTests : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    QStringList listing(const QString& folder = {}) const {
        return QDir(folder.isEmpty() ? m_folder.path() : path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray bytes(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes the guide as "Guide.captureguide" and expects success.
    void written(const GuideSnapshot& guide, const QString& name = "Guide.captureguide") {
        const auto result = GuidePackage::write(guide, url(name));
        ASSERT_TRUE(result.hasValue());
    }
    std::optional<GuidePackageError> readFailure(const QString& name = "Guide.captureguide") {
        const auto read = GuidePackage::read(url(name));
        if (read)
            return std::nullopt;
        return read.error();
    }

    QTemporaryDir m_folder;
};

TEST_F(GuidePackageTests, SharedImagesAreWrittenOnceSortedAndReadBack) {
    GuideResources resources;
    std::vector<QUuid> ids;
    for (int index = 0; index < 3; ++index) {
        ids.push_back(QUuid::createUuid());
        resources.insert(ids.back(), stepImage(10 + index, 10));
    }
    // The third image is named by no step and is not written.
    const GuideDocument document =
        GuideDocument::make(QUuid::createUuid(), "Shared", GuideDocument::Theme::dark,
                            {stepOf(ids[1], "B", "body"), stepOf(ids[0], "A"), stepOf(ids[1])});
    const GuideSnapshot guide = GuideSnapshot::make(document, resources).value();
    written(guide, "Shared.CAPTUREGUIDE");

    QStringList folders{QString::fromStdString(encodeUuid(ids[0])) + ".vistrel",
                        QString::fromStdString(encodeUuid(ids[1])) + ".vistrel"};
    folders.sort();
    EXPECT_EQ(listing("Shared.CAPTUREGUIDE"),
              (QStringList{folders[0], folders[1], "manifest.json"}));
    const Json manifest = JsonText::parse(bytes("Shared.CAPTUREGUIDE/manifest.json")).value();
    EXPECT_EQ(manifest["resources"], Json::array({folders[0].chopped(8).toStdString(),
                                                  folders[1].chopped(8).toStdString()}));
    EXPECT_EQ(manifest["version"], 1);
    EXPECT_EQ(bytes("Shared.CAPTUREGUIDE/manifest.json").indexOf('\n'), -1);

    const GuideSnapshot read = GuidePackage::read(url("Shared.CAPTUREGUIDE")).value();
    EXPECT_EQ(read.document(), document);
    EXPECT_EQ(read.resources().size(), 2);
    EXPECT_EQ(read.resources().constFind(ids[0])->document().pixelSize, (PixelSize{10, 10}));
    EXPECT_EQ(listing(), QStringList{"Shared.CAPTUREGUIDE"});
}

TEST_F(GuidePackageTests, WritingOverAGuidePackageKeepsTheOldOneAsItsBackup) {
    const GuideSnapshot first = guideOf(1, "First");
    written(first);
    const auto replaced = GuidePackage::write(guideOf(2, "Second"), url("Guide.captureguide"));
    ASSERT_TRUE(replaced);
    ASSERT_TRUE(replaced->has_value());
    EXPECT_TRUE(QFileInfo(**replaced).fileName().startsWith(".Vistrel-guide-backup-"));
    EXPECT_TRUE((*replaced)->endsWith(".captureguide"));
    EXPECT_EQ(GuidePackage::read(QUrl::fromLocalFile(**replaced)).value().document().title,
              "First");
    EXPECT_EQ(GuidePackage::read(url("Guide.captureguide")).value().document().title, "Second");
}

TEST_F(GuidePackageTests, OnlyAGuidePackageIsEverReplaced) {
    put("File.captureguide", "mine");
    ASSERT_EQ(
        ::symlink("File.captureguide", QFile::encodeName(path("Link.captureguide")).constData()),
        0);
    QDir().mkdir(path("Foreign.captureguide"));
    put("Foreign.captureguide/notes.txt", "mine");
    written(guideOf(1), "Damaged.captureguide");
    put("Damaged.captureguide/manifest.json", "{");
    const QStringList before = listing();
    for (const char* name : {"File.captureguide", "Link.captureguide", "Foreign.captureguide",
                             "Damaged.captureguide"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(GuidePackage::write(guideOf(1), url(name)));
        EXPECT_EQ(listing(), before);
    }
    EXPECT_EQ(bytes("File.captureguide"), "mine");
    EXPECT_EQ(bytes("Foreign.captureguide/notes.txt"), "mine");
    const auto wrongExtension = GuidePackage::write(guideOf(1), url("Guide.vistrel"));
    ASSERT_FALSE(wrongExtension);
    EXPECT_EQ(wrongExtension.error(), GuidePackageError(GuideFailure::invalid));
    EXPECT_EQ(listing(), before);
}

TEST_F(GuidePackageTests, MalformedPackagesAreRefusedAsTheirKind) {
    const GuideSnapshot guide = guideOf(2);
    const auto resourceFolder = [&](int index) {
        QStringList names = listing("Guide.captureguide");
        names.removeAll("manifest.json");
        return "Guide.captureguide/" + names[index];
    };
    const auto manifest = [&] {
        return JsonText::parse(bytes("Guide.captureguide/manifest.json")).value();
    };
    const struct {
        const char* name;
        std::function<void()> damage;
        GuidePackageError error;
    } cases[] = {
        {"version 2",
         [&] {
             Json json = manifest();
             json["version"] = 2;
             json["document"] = 5;
             put("Guide.captureguide/manifest.json", JsonText::serialize(json).value());
         },
         GuideFailure::unsupportedVersion},
        {"an extra file", [&] { put("Guide.captureguide/extra", "x"); }, GuideFailure::invalid},
        {"a lower-case resource folder",
         [&] {
             const QString folder = resourceFolder(0);
             QDir().rename(path(folder), path(folder.left(19) + folder.mid(19).toLower()));
         },
         GuideFailure::invalid},
        {"a missing step package", [&] { QDir(path(resourceFolder(1))).removeRecursively(); },
         GuideFailure::invalid},
        {"an unreferenced step package",
         [&] {
             QDir().mkdir(path("Guide.captureguide/" +
                               QString::fromStdString(encodeUuid(QUuid::createUuid())) +
                               ".vistrel"));
         },
         GuideFailure::invalid},
        {"a repeated resource",
         [&] {
             Json json = manifest();
             json["resources"].push_back(json["resources"][0]);
             put("Guide.captureguide/manifest.json", JsonText::serialize(json).value());
         },
         GuideFailure::invalid},
        {"a large .DS_Store", [&] { put("Guide.captureguide/.DS_Store", QByteArray(65'537, 'x')); },
         ProjectPackageFailure::invalid},
        {"67 top entries",
         [&] {
             for (int index = 0; index < 64; ++index)
                 put("Guide.captureguide/extra" + QString::number(index), "x");
         },
         ProjectPackageFailure::invalid},
        {"an asset that is no digest", [&] { put(resourceFolder(0) + "/assets/picture.png", "x"); },
         GuideFailure::invalid},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QDir(path("Guide.captureguide")).removeRecursively();
        written(guide);
        testCase.damage();
        EXPECT_EQ(readFailure(), testCase.error);
    }
    QDir(path("Guide.captureguide")).removeRecursively();
    written(guide);
    put("Guide.captureguide/.DS_Store", QByteArray(65'536, 'x'));
    EXPECT_EQ(readFailure(), std::nullopt);
}

TEST_F(GuidePackageTests, ASummaryReadsOnlyTheManifestAndTheFolderDate) {
    const GuideSnapshot guide = guideOf(3, "Onboarding");
    written(guide);
    // Damaged step images leave the summary as it was.
    QStringList names = listing("Guide.captureguide");
    names.removeAll("manifest.json");
    QDir(path("Guide.captureguide/" + names[0])).removeRecursively();
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    const timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(path("Guide.captureguide")).constData(), times, 0),
        0);

    const auto summary = GuidePackage::summary(url("Guide.captureguide"));
    ASSERT_TRUE(summary.hasValue());
    EXPECT_EQ(summary->id, guide.document().id);
    EXPECT_EQ(summary->title, "Onboarding");
    EXPECT_EQ(summary->stepCount, 3);
    EXPECT_EQ(summary->modifiedAt, date);

    // A plain file with the extension, a folder without a manifest and a foreign version.
    put("plain.captureguide", "x");
    QDir().mkdir(path("empty.captureguide"));
    written(guide, "future.captureguide");
    Json json = JsonText::parse(bytes("future.captureguide/manifest.json")).value();
    json["version"] = 2;
    put("future.captureguide/manifest.json", JsonText::serialize(json).value());
    EXPECT_EQ(GuidePackage::summary(url("plain.captureguide")).error(),
              GuidePackageError(ProjectPackageFailure::invalid));
    EXPECT_EQ(GuidePackage::summary(url("empty.captureguide")).error(),
              GuidePackageError(ProjectPackageFailure::invalid));
    EXPECT_EQ(GuidePackage::summary(url("future.captureguide")).error(),
              GuidePackageError(GuideFailure::unsupportedVersion));
}

} // namespace
} // namespace vistrel
