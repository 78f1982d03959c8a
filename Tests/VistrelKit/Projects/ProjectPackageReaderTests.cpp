#include "VistrelKit/Projects/ProjectFixtures.h"

#include <QDateTime>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace vistrel {
namespace {

using testing::bytesOf;
using testing::isInvalid;
using testing::listing;
using testing::putFile;

class ProjectPackageReaderTests : public testing::PackageFixture {};

// The top-level keys as the file has them.
std::vector<std::string> keysInFileOrder(const QByteArray& manifest) {
    std::vector<std::string> keys;
    const OrderedJson json = OrderedJson::parse(manifest.toStdString());
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    return keys;
}

TEST_F(ProjectPackageReaderTests, PackageHoldsItsDocumentSourceAndOneFilePerPicture) {
    const RenderSnapshot snapshot = shot(2);
    written(snapshot);
    EXPECT_EQ(listing(path("Shot.vistrel")),
              QStringList({"assets", "manifest.json", "source.png"}));
    // Three annotations, two pictures: the shared one is written once.
    EXPECT_EQ(listing(path("Shot.vistrel/assets")).size(), 2);
    for (const auto& [digest, asset] : snapshot.assets().values())
        EXPECT_EQ(bytesOf(path("Shot.vistrel/assets/" + digest + ".png")), asset.pngData());

    const QByteArray manifest = bytesOf(path("Shot.vistrel/manifest.json"));
    const QByteArray source = bytesOf(path("Shot.vistrel/source.png"));
    EXPECT_TRUE(manifest.startsWith(R"({"document":{"createdAt":)")) << manifest.left(40).data();
    EXPECT_EQ(keysInFileOrder(manifest),
              std::vector<std::string>({"document", "sourceBytes", "sourceDigest", "version"}));
    EXPECT_TRUE(manifest.endsWith(R"("version":1})"));
    const Json json = manifestOf();
    EXPECT_EQ(json["sourceDigest"],
              QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex().toStdString());
    EXPECT_EQ(json["sourceBytes"], source.size());
    EXPECT_EQ(ShotDocument::fromJson(OrderedJson(json["document"])), snapshot.document());
}

TEST_F(ProjectPackageReaderTests, ShotWithoutPicturesHasAnEmptyAssetsFolder) {
    written(shot());
    EXPECT_TRUE(QFileInfo(path("Shot.vistrel/assets")).isDir());
    EXPECT_TRUE(listing(path("Shot.vistrel/assets")).isEmpty());
    EXPECT_TRUE(read().hasValue());
}

TEST_F(ProjectPackageReaderTests, EveryImportIsANewShotCreatedNow) {
    RenderSnapshot snapshot = shot(2, "Owned");
    written(snapshot);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const ImportedProject first = read().value();
    const ImportedProject second = read().value();
    for (const ImportedProject* imported : {&first, &second}) {
        const ShotDocument& document = imported->snapshot.document();
        EXPECT_NE(document.id, snapshot.document().id);
        EXPECT_EQ(document.title, "Owned");
        EXPECT_EQ(document.revision, 0u);
        EXPECT_EQ(document.createdAt, document.modifiedAt);
        EXPECT_GE(document.createdAt, before.addMSecs(-1));
        EXPECT_EQ(document.edits, snapshot.document().edits);
        EXPECT_EQ(document.pixelSize, snapshot.document().pixelSize);
        EXPECT_EQ(imported->snapshot.assets(), snapshot.assets());
        EXPECT_FALSE(imported->text);
    }
    EXPECT_NE(first.snapshot.document().id, second.snapshot.document().id);
    const qint64 packageBytes = bytesOf(path("Shot.vistrel/manifest.json")).size() +
                                bytesOf(path("Shot.vistrel/source.png")).size() +
                                snapshot.assets().byteCount();
    EXPECT_EQ(first.encodedByteCount, packageBytes);
}

TEST_F(ProjectPackageReaderTests, StoredTextIsRewrittenForTheNewShot) {
    const RenderSnapshot snapshot = shot(1);
    const StoredText text = textOf(snapshot);
    written(snapshot, "Shot.vistrel", text);
    const QByteArray manifest = bytesOf(path("Shot.vistrel/manifest.json"));
    EXPECT_EQ(
        keysInFileOrder(manifest),
        std::vector<std::string>({"document", "sourceBytes", "sourceDigest", "text", "version"}));

    const ImportedProject imported = read().value();
    ASSERT_TRUE(imported.text);
    EXPECT_EQ(imported.text->identity,
              StoredTextIdentity::make(imported.snapshot, text.identity.configuration).value());
    EXPECT_EQ(imported.text->revision, 1u);
    EXPECT_EQ(imported.text->edited, "Hello, world");
    EXPECT_EQ(imported.text->original, "Hello");

    // Text that names other edits does not belong to the package.
    Json json = manifestOf();
    json["text"]["identity"]["editsDigest"] = std::string(64, 'a');
    rewriteManifest(json);
    EXPECT_TRUE(isInvalid(read()));
    json["text"] = nullptr;
    rewriteManifest(json);
    EXPECT_FALSE(read().value().text);
}

TEST_F(ProjectPackageReaderTests, BudgetCountsEveryByteOfThePackage) {
    written(shot(2));
    const auto directory = ProjectDirectory::open(path("Shot.vistrel")).value();
    const qint64 total = ProjectPackage::read(directory, 1LL << 40).value().encodedByteCount;
    EXPECT_TRUE(isInvalid(ProjectPackage::read(directory, total - 1)));
    EXPECT_EQ(ProjectPackage::read(directory, total).value().encodedByteCount, total);
    EXPECT_TRUE(isInvalid(ProjectPackage::read(directory, -1)));
}

TEST_F(ProjectPackageReaderTests, DesktopMetadataFilesAreTolerated) {
    written(shot(1));
    putFile(path("Shot.vistrel/.DS_Store"), "Bud1");
    QDir().mkdir(path("Shot.vistrel/assets/.DS_Store"));
    EXPECT_TRUE(read().hasValue());
}

// Every structural refusal: each case damages a fresh package of a shot with two pictures.
TEST_F(ProjectPackageReaderTests, PackagesThatBreakTheFormatAreRefused) {
    const RenderSnapshot snapshot = shot(2);
    const QString digest = snapshot.assets().values().begin()->first;
    // Files whose names Qt cannot give back, removed by their bytes at the end.
    std::vector<QByteArray> strayFiles;
    const auto link = [](const QString& target, const QString& at) {
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    };
    const struct {
        const char* name;
        std::function<void(const QString& package)> damage;
    } cases[] = {
        {"extra root file", [](const QString& p) { putFile(p + "/notes.txt", "x"); }},
        {"manifest is a link",
         [&](const QString& p) {
             QFile::rename(p + "/manifest.json", p + "/../real.json");
             link(p + "/../real.json", p + "/manifest.json");
         }},
        {"assets is a link",
         [&](const QString& p) {
             QDir().rename(p + "/assets", p + "/../real-assets");
             link(p + "/../real-assets", p + "/assets");
         }},
        {"asset is a link",
         [&](const QString& p) {
             const QString file = p + "/assets/" + digest + ".png";
             QFile::rename(file, p + "/../real.png");
             link(p + "/../real.png", file);
         }},
        {".DS_Store is a link",
         [&](const QString& p) { link(p + "/source.png", p + "/.DS_Store"); }},
        {"asset named in upper case",
         [&](const QString& p) {
             QFile::rename(p + "/assets/" + digest + ".png",
                           p + "/assets/" + digest.toUpper() + ".png");
         }},
        {"unreferenced asset",
         [](const QString& p) { putFile(p + "/assets/" + QString(64, 'b') + ".png", "x"); }},
        {"referenced asset missing",
         [&](const QString& p) { QFile::remove(p + "/assets/" + digest + ".png"); }},
        {"no assets folder", [](const QString& p) { QDir(p + "/assets").removeRecursively(); }},
        {"asset one byte longer",
         [&](const QString& p) {
             QFile file(p + "/assets/" + digest + ".png");
             file.open(QIODevice::Append);
             file.write("x");
         }},
        {"source one byte longer",
         [](const QString& p) {
             QFile file(p + "/source.png");
             file.open(QIODevice::Append);
             file.write("x");
         }},
        {"non-UTF-8 name",
         [&](const QString& p) {
             strayFiles.push_back(QFile::encodeName(p) + "/assets/\xff\xfe.png");
             ::close(::open(strayFiles.back().constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
         }},
        {"source digest in upper case",
         [](const QString& p) {
             Json json = Json::parse(bytesOf(p + "/manifest.json").toStdString());
             json["sourceDigest"] =
                 QString::fromStdString(json["sourceDigest"]).toUpper().toStdString();
             putFile(p + "/manifest.json", QByteArray::fromStdString(json.dump()));
         }},
        {"source of another image",
         [](const QString& p) {
             putFile(p + "/source.png", testing::encodedPng(40, 30, Qt::blue));
         }},
        {"source without PNG signature",
         [](const QString& p) {
             QByteArray bytes = bytesOf(p + "/source.png");
             bytes[1] = 'Q';
             putFile(p + "/source.png", bytes);
         }},
        {"source bytes out of range",
         [](const QString& p) {
             Json json = Json::parse(bytesOf(p + "/manifest.json").toStdString());
             json["sourceBytes"] = 0;
             putFile(p + "/manifest.json", QByteArray::fromStdString(json.dump()));
         }},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Case%1.vistrel").arg(++index);
        written(snapshot, name);
        c.damage(path(name));
        EXPECT_TRUE(isInvalid(read(name)));
    }
    for (const QByteArray& file : strayFiles)
        ::unlink(file.constData());
}

TEST_F(ProjectPackageReaderTests, OnlyAFolderWithThePackageExtensionIsOpened) {
    written(shot(), "Shot.VISTREL");
    EXPECT_TRUE(read("Shot.VISTREL").hasValue());
    QDir().rename(path("Shot.VISTREL"), path("Shot.png"));
    EXPECT_TRUE(isInvalid(read("Shot.png")));
    ASSERT_EQ(::symlink(QFile::encodeName(path("Shot.png")).constData(),
                        QFile::encodeName(path("Link.vistrel")).constData()),
              0);
    EXPECT_TRUE(isInvalid(read("Link.vistrel")));
    EXPECT_TRUE(isInvalid(ProjectPackage::read(QUrl("https://example.com/Shot.vistrel"))));
    putFile(path("File.vistrel"), "{}");
    EXPECT_TRUE(isInvalid(read("File.vistrel")));
}

TEST_F(ProjectPackageReaderTests, VersionIsJudgedBeforeAnythingElse) {
    written(shot());
    const struct {
        const char* manifest;
        std::optional<ProjectPackageFailure> expected;
    } cases[] = {
        {R"({"version":2,"document":"unreadable"})", ProjectPackageFailure::unsupportedVersion},
        {R"({"version":0})", ProjectPackageFailure::unsupportedVersion},
        {R"({"version":-1,"sourceBytes":"x"})", ProjectPackageFailure::unsupportedVersion},
        {R"({"document":{}})", std::nullopt},
        {R"({"version":"1"})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        putFile(path("Shot.vistrel/manifest.json"), c.manifest);
        const auto result = read();
        ASSERT_FALSE(result);
        if (c.expected)
            EXPECT_EQ(result.error(), ProjectPackageError(*c.expected));
        else
            EXPECT_TRUE(std::holds_alternative<JsonError>(result.error()));
    }
}

TEST_F(ProjectPackageReaderTests, CancelledReadKeepsNothing) {
    written(shot(1));
    const testing::TaskScope cancelled;
    EXPECT_THROW((void)read(), CancellationError);
}

} // namespace
} // namespace vistrel
