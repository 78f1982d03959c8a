#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/LibraryFixtures.h"

#include <QDateTime>

#include <functional>

namespace vistrel {
namespace {

using testing::fileBytes;
using testing::shotOf;
using testing::writeFile;

QByteArray manifestBytes(const ShotDocument& document) {
    return JsonText::serialize(Json(document.toJson())).value();
}

class DocumentStoreManifestTests : public testing::StoreFixture {
protected:
    DocumentStore::StoreResult<ShotDocument> metadata(const ShotDocument& document) {
        return runUntilComplete(m_store->metadata(document.id));
    }
};

TEST_F(DocumentStoreManifestTests, FirstCheckpointWritesSourceAndManifestWithoutPreviousCopy) {
    const ShotDocument document = shotOf();
    store(document);
    EXPECT_TRUE(QFileInfo(file(document, "source.png")).isFile());
    EXPECT_EQ(fileBytes(file(document, "document.json")), manifestBytes(document));
    EXPECT_FALSE(QFileInfo::exists(file(document, "document.previous.json")));
    EXPECT_EQ(QFileInfo(root()).permissions() & QFileDevice::ReadOther, 0);
    EXPECT_EQ(metadata(document).value(), document);
}

TEST_F(DocumentStoreManifestTests, SecondWriteKeepsTheFirstBytesAsPreviousCopy) {
    const ShotDocument first = shotOf();
    const ShotDocument second = edited(first, "Renamed");
    store(first);
    const QByteArray firstBytes = fileBytes(file(first, "document.json"));
    store(second);
    EXPECT_EQ(fileBytes(file(first, "document.previous.json")), firstBytes);
    EXPECT_EQ(fileBytes(file(first, "document.json")), manifestBytes(second));
}

TEST_F(DocumentStoreManifestTests, EqualDocumentKeepsBothFilesUntouched) {
    const ShotDocument document = shotOf();
    store(document);
    store(edited(document, "Second"));
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    for (const char* name : {"document.json", "document.previous.json"}) {
        QFile manifest(file(document, name));
        ASSERT_TRUE(manifest.open(QIODevice::ReadWrite));
        ASSERT_TRUE(manifest.setFileTime(past, QFileDevice::FileModificationTime));
    }
    store(edited(document, "Second"));
    for (const char* name : {"document.json", "document.previous.json"})
        EXPECT_EQ(QFileInfo(file(document, name)).lastModified().toSecsSinceEpoch(),
                  past.toSecsSinceEpoch())
            << name;
}

TEST_F(DocumentStoreManifestTests, OlderRevisionIsDroppedAndEqualRevisionIsWritten) {
    ShotDocument document = shotOf();
    document.revision = 5;
    store(document);
    const QByteArray stored = fileBytes(file(document, "document.json"));

    ShotDocument older = document;
    older.revision = 4;
    older.title = "Older";
    store(older);
    EXPECT_EQ(fileBytes(file(document, "document.json")), stored);
    EXPECT_FALSE(QFileInfo::exists(file(document, "document.previous.json")));

    ShotDocument sameRevision = document;
    sameRevision.title = "Same revision";
    store(sameRevision);
    EXPECT_EQ(fileBytes(file(document, "document.previous.json")), stored);
    EXPECT_EQ(metadata(document)->title, "Same revision");
}

TEST_F(DocumentStoreManifestTests, ReadFallsBackToThePreviousCopyUnlessTheVersionIsNewer) {
    const ShotDocument document = shotOf();
    const ShotDocument current = edited(document, "Current");
    Json foreign = Json(shotOf().toJson());
    Json future = Json(current.toJson());
    future["schemaVersion"] = 11;
    const struct {
        const char* name;
        QByteArray primary;
        std::optional<QString> expectedTitle;
    } cases[] = {
        {"not JSON", "garbage{", "Shot"},
        {"empty", "", "Shot"},
        {"another document's id", JsonText::serialize(foreign).value(), "Shot"},
        {"schema version 11", JsonText::serialize(future).value(), std::nullopt},
        {"valid", manifestBytes(current), "Current"},
    };
    store(document);
    store(current); // the previous copy now holds `document`
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file(document, "document.json"), c.primary);
        const auto read = metadata(document);
        if (c.expectedTitle) {
            ASSERT_TRUE(read.hasValue());
            EXPECT_EQ(read->title, *c.expectedTitle);
        } else {
            ASSERT_FALSE(read.hasValue());
            EXPECT_EQ(read.error(), DocumentStoreError(DocumentFailure::unsupportedVersion));
        }
    }
}

TEST_F(DocumentStoreManifestTests, NewerSchemaVersionRefusesEveryCheckpointAndStaysOnDisk) {
    const ShotDocument document = shotOf();
    store(document);
    store(edited(document, "Second"));
    for (const char* name : {"document.json", "document.previous.json"}) {
        SCOPED_TRACE(name);
        Json future = Json(document.toJson());
        future["schemaVersion"] = 11;
        const QByteArray futureBytes = JsonText::serialize(future).value();
        writeFile(file(document, name), futureBytes);
        const auto written =
            runUntilComplete(m_store->checkpoint(snapshotOf(edited(document, "Third"))));
        ASSERT_FALSE(written.hasValue());
        EXPECT_EQ(written.error(), DocumentStoreError(DocumentFailure::unsupportedVersion));
        EXPECT_EQ(fileBytes(file(document, name)), futureBytes);
        writeFile(file(document, name), manifestBytes(document));
    }
}

TEST_F(DocumentStoreManifestTests, DamagedPrimaryMakesThePreviousCopyTheBase) {
    const ShotDocument document = shotOf();
    store(document);
    store(edited(document, "Second"));
    const QByteArray previous = fileBytes(file(document, "document.previous.json"));
    writeFile(file(document, "document.json"), "damaged");

    const ShotDocument third = edited(edited(document, "Second"), "Third");
    store(third);
    EXPECT_EQ(fileBytes(file(document, "document.previous.json")), previous);
    EXPECT_EQ(metadata(document).value(), third);
}

// A damaged current manifest that can be read is skipped for the previous copy; one too large
// to read refuses the checkpoint.
TEST_F(DocumentStoreManifestTests, ManifestIsReadUpToItsSizeLimit) {
    const ShotDocument document = shotOf();
    store(document);
    store(edited(document, "Second"));
    QByteArray damaged(ShotManifests::maximumBytes, 'x');
    writeFile(file(document, "document.json"), damaged);
    EXPECT_TRUE(
        runUntilComplete(m_store->checkpoint(snapshotOf(edited(document, "Third")))).hasValue());

    damaged.append('x');
    writeFile(file(document, "document.json"), damaged);
    const auto written =
        runUntilComplete(m_store->checkpoint(snapshotOf(edited(document, "Fourth"))));
    ASSERT_FALSE(written.hasValue());
    EXPECT_EQ(written.error(), DocumentStoreError(DocumentFailure::invalid));
    EXPECT_EQ(QFileInfo(file(document, "document.json")).size(), damaged.size());
}

TEST_F(DocumentStoreManifestTests, CacheServesOnlyTheBytesOnDisk) {
    const ShotDocument document = shotOf();
    store(document);
    const auto before = runUntilComplete(m_store->manifestCacheStatistics());
    ASSERT_TRUE(metadata(document).hasValue());
    const auto afterHit = runUntilComplete(m_store->manifestCacheStatistics());
    EXPECT_EQ(afterHit.hits, before.hits + 1);

    QByteArray bytes = fileBytes(file(document, "document.json"));
    bytes.replace("\"Shot\"", "\"Shou\"");
    writeFile(file(document, "document.json"), bytes);
    EXPECT_EQ(metadata(document)->title, "Shou");
    EXPECT_EQ(runUntilComplete(m_store->manifestCacheStatistics()).misses, afterHit.misses + 1);
}

TEST_F(DocumentStoreManifestTests, DocumentCheckpointNeedsASourceOnlyOnce) {
    const ShotDocument document = shotOf();
    const auto refused = runUntilComplete(m_store->checkpoint(document));
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error(), DocumentStoreError(ImageFailure::unreadable));
    EXPECT_FALSE(QFileInfo::exists(file(document, "document.json")));

    const QByteArray png = testing::encodedPng(40, 30);
    ASSERT_TRUE(runUntilComplete(m_store->checkpoint(document, png)).hasValue());
    ASSERT_TRUE(runUntilComplete(m_store->checkpoint(edited(document, "Again"),
                                                     testing::encodedPng(40, 30, Qt::blue)))
                    .hasValue());
    EXPECT_EQ(fileBytes(file(document, "source.png")), png);
}

TEST_F(DocumentStoreManifestTests, AssetsLiveAsLongAsAManifestNamesThem) {
    const DocumentAsset picture = testing::assetOf(testing::encodedPng(8, 8));
    ShotDocument document = shotOf();
    document.edits.annotations.push_back(testing::imageAnnotationOf(picture.reference()));
    document.schemaVersion = document.requiredSchemaVersion();
    store(document, testing::setOf({picture}));
    const QString assetPath = folder(document) + "/" + picture.reference().relativePath();
    ASSERT_TRUE(QFileInfo::exists(assetPath));

    ShotDocument without = edited(document, "Without");
    without.edits.annotations.clear();
    store(without);
    EXPECT_TRUE(QFileInfo::exists(assetPath)); // the previous copy still names it
    store(edited(without, "Later"));
    EXPECT_FALSE(QFileInfo::exists(assetPath));
}

TEST_F(DocumentStoreManifestTests, DocumentCheckpointProvesNewAssetReferences) {
    const DocumentAsset picture = testing::assetOf(testing::encodedPng(8, 8));
    ShotDocument document = shotOf();
    store(document);
    ShotDocument withPicture = edited(document, "Picture");
    withPicture.edits.annotations.push_back(testing::imageAnnotationOf(picture.reference()));
    withPicture.schemaVersion = withPicture.requiredSchemaVersion();
    EXPECT_FALSE(runUntilComplete(m_store->checkpoint(withPicture)).hasValue());
    EXPECT_EQ(runUntilComplete(m_store->metadata(document.id)).value(), document);

    store(withPicture, testing::setOf({picture}));
    EXPECT_TRUE(runUntilComplete(m_store->checkpoint(edited(withPicture, "Renamed"))).hasValue());
}

TEST_F(DocumentStoreManifestTests, SnapshotOfAnotherSizeIsRefused) {
    const ShotDocument document = shotOf({40, 30});
    const RenderSnapshot mismatched(testing::StoreFixture::snapshotOf(shotOf({41, 30})).asset(),
                                    document, DocumentAssets::empty());
    const auto refused = runUntilComplete(m_store->checkpoint(mismatched));
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error(), DocumentStoreError(DocumentFailure::invalid));
    EXPECT_FALSE(QFileInfo::exists(folder(document)));
}

TEST_F(DocumentStoreManifestTests, AValueFailingItsCheckMakesTheManifestInvalid) {
    const ShotDocument document = shotOf();
    store(document);
    store(edited(document, "Second"));
    Json json = Json(document.toJson());
    json["edits"]["annotations"] = Json::array(
        {Json(testing::imageAnnotationOf(testing::assetOf(testing::encodedPng(3, 2)).reference())
                  .toJson())});
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        DocumentStoreError error;
    } cases[] = {
        {"byte count below a PNG's", [](Json& r) { r["byteCount"] = 10; },
         DocumentFailure::invalid},
        {"digest not hexadecimal", [](Json& r) { r["digest"] = "not a digest"; },
         DocumentFailure::invalid},
        {"missing id", [](Json& r) { r.erase("id"); }, JsonError{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json changed = json;
        c.change(changed["edits"]["annotations"][0]["imageReference"]);
        for (const char* name : {"document.json", "document.previous.json"})
            writeFile(file(document, name), JsonText::serialize(changed).value());
        const auto read = metadata(document);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().index(), c.error.index());
        if (!std::holds_alternative<JsonError>(c.error)) {
            EXPECT_EQ(read.error(), c.error);
        }
    }
}

} // namespace
} // namespace vistrel
