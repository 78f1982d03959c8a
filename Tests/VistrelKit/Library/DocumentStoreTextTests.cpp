#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/LibraryFixtures.h"

namespace vistrel {
namespace {

using testing::fileBytes;
using testing::shotOf;
using testing::writeFile;

class DocumentStoreTextTests : public testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        m_document = shotOf();
        m_snapshot = std::make_unique<RenderSnapshot>(snapshotOf(m_document));
        store(m_document);
    }

    DocumentStore::StoreResult<StoredText> save(std::optional<std::uint64_t> expected,
                                                QString edited = "edited",
                                                std::vector<RecognizedCode> codes = {}) {
        // Named, not braced in the call: g++ 12 destroys a braced argument of a coroutine twice.
        DocumentStore::TextSave request{.snapshot = *m_snapshot,
                                        .configuration = m_configuration,
                                        .original = "original",
                                        .edited = std::move(edited),
                                        .qrCodes = std::move(codes),
                                        .expectedRevision = expected};
        return runUntilComplete(m_store->saveText(std::move(request)));
    }

    DocumentStore::StoreResult<void> accept(const RenderSnapshot& snapshot,
                                            std::optional<StoredText> text = std::nullopt) {
        ImportedProject project{snapshot, std::move(text)};
        return runUntilComplete(m_store->acceptProject(std::move(project)));
    }

    QString textFile() const { return file(m_document, "text.json"); }

    ShotDocument m_document;
    std::unique_ptr<RenderSnapshot> m_snapshot;
    TextRecognitionConfiguration m_configuration{.languages = {"en-US", "ko-KR"}};
};

TEST_F(DocumentStoreTextTests, SavesFollowTheRevisionTheCallerRead) {
    EXPECT_FALSE(runUntilComplete(m_store->storedText(m_document.id)).value());
    EXPECT_EQ(save(1).error(), DocumentStoreError(StoredTextFailure::conflict));
    const StoredText first = save(std::nullopt).value();
    EXPECT_EQ(first.revision, 1u);
    const QByteArray firstBytes = fileBytes(textFile());
    for (const std::optional<std::uint64_t> stale :
         {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(7)})
        EXPECT_EQ(save(stale).error(), DocumentStoreError(StoredTextFailure::conflict));
    EXPECT_EQ(fileBytes(textFile()), firstBytes);
    EXPECT_EQ(save(1, "again")->revision, 2u);
    EXPECT_EQ(runUntilComplete(m_store->storedText(m_document.id)).value()->edited, "again");
    EXPECT_TRUE(
        fileBytes(textFile()).startsWith(R"({"edited":"again","identity":{"configuration":)"));
}

TEST_F(DocumentStoreTextTests, TextOfOlderEditsIsKeptButNotMatched) {
    ASSERT_TRUE(save(std::nullopt).hasValue());
    ShotDocument changed = m_document;
    changed.edits.annotations.push_back(testing::annotationOf(AnnotationKind::rectangle));
    ++changed.revision;
    const RenderSnapshot newer(m_snapshot->asset(), changed, DocumentAssets::empty());
    EXPECT_TRUE(runUntilComplete(m_store->storedText(*m_snapshot, m_configuration)).value());
    store(changed);
    EXPECT_FALSE(runUntilComplete(m_store->storedText(newer, m_configuration)).value());
    EXPECT_TRUE(runUntilComplete(m_store->storedText(m_document.id)).value());

    // The older snapshot is dropped as stale, so its text no longer fits the shot.
    EXPECT_EQ(save(1).error(), DocumentStoreError(StoredTextFailure::imageChanged));
    m_snapshot = std::make_unique<RenderSnapshot>(newer);
    EXPECT_EQ(save(1)->revision, 2u);
}

TEST_F(DocumentStoreTextTests, RefusedFilesBlockSavingAndStay) {
    Json newer = save(std::nullopt)->toJson();
    newer["schemaVersion"] = 2;
    const QByteArray newerBytes = JsonText::serialize(newer).value();
    writeFile(textFile(), newerBytes);
    EXPECT_EQ(runUntilComplete(m_store->storedText(m_document.id)).error(),
              DocumentStoreError(DocumentFailure::unsupportedVersion));
    EXPECT_EQ(save(1).error(), DocumentStoreError(DocumentFailure::unsupportedVersion));
    EXPECT_EQ(fileBytes(textFile()), newerBytes);

    // A newer version is refused before the rest of the file is decoded.
    writeFile(textFile(), R"({"schemaVersion":3,"identity":"of another kind"})");
    EXPECT_EQ(runUntilComplete(m_store->storedText(m_document.id)).error(),
              DocumentStoreError(DocumentFailure::unsupportedVersion));

    writeFile(textFile(), QByteArray(2'097'153, ' '));
    EXPECT_EQ(runUntilComplete(m_store->storedText(m_document.id)).error(),
              DocumentStoreError(DocumentFailure::invalid));
    writeFile(textFile(), "{");
    EXPECT_TRUE(std::holds_alternative<JsonError>(
        runUntilComplete(m_store->storedText(m_document.id)).error()));
}

TEST_F(DocumentStoreTextTests, SearchRecordHoldsTextOnlyOfTheCurrentImageAndEdits) {
    ASSERT_TRUE(runUntilComplete(m_store->setTags(m_document.id, {"work"})).hasValue());
    EXPECT_EQ(runUntilComplete(m_store->searchRecord(m_document.id))->body, QString());
    const RecognizedCode x{"x", {0, 0, 1, 1}, {0, 0, 1, 1}};
    const RecognizedCode y{"y", {0, 0, 1, 1}, {0, 0, 1, 1}};
    ASSERT_TRUE(save(std::nullopt, "abc", {x, y}).hasValue());
    const auto record = runUntilComplete(m_store->searchRecord(m_document.id)).value();
    EXPECT_EQ(record.body, "abc\nx\ny");
    EXPECT_EQ(record.tags, QStringList{"work"});
    EXPECT_EQ(record.title, m_document.title);
    ASSERT_TRUE(save(1, "abc").hasValue());
    EXPECT_EQ(runUntilComplete(m_store->searchRecord(m_document.id))->body, "abc\n");

    // The same bytes written anew are hashed again and trusted.
    const QByteArray source = fileBytes(file(m_document, "source.png"));
    QFile::remove(file(m_document, "source.png"));
    writeFile(file(m_document, "source.png"), source);
    EXPECT_EQ(runUntilComplete(m_store->searchRecord(m_document.id))->body, "abc\n");

    QFile::remove(file(m_document, "source.png"));
    QFile::link(m_folder.path() + "/elsewhere.png", file(m_document, "source.png"));
    EXPECT_EQ(runUntilComplete(m_store->searchRecord(m_document.id)).error(),
              DocumentStoreError(DocumentFailure::invalid));
}

TEST_F(DocumentStoreTextTests, ImportedProjectArrivesWholeWithRevisionOneText) {
    ShotDocument imported = shotOf();
    const RenderSnapshot snapshot = snapshotOf(imported);
    StoredText text{.identity = StoredTextIdentity::make(snapshot, m_configuration).value(),
                    .revision = 9,
                    .modifiedAt = QDateTime::currentDateTimeUtc(),
                    .original = "from the package",
                    .edited = "edited in the package"};
    ASSERT_TRUE(accept(snapshot, text).hasValue());
    const auto restored = runUntilComplete(m_store->storedText(imported.id)).value();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->revision, 1u);
    EXPECT_EQ(restored->edited, "edited in the package");
    EXPECT_EQ(QDir(root()).entryList({".project-import-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());

    EXPECT_EQ(accept(snapshot).error(), DocumentStoreError(DocumentFailure::invalid));

    const ShotDocument plain = shotOf();
    ASSERT_TRUE(accept(snapshotOf(plain)).hasValue());
    EXPECT_FALSE(QFileInfo::exists(file(plain, "text.json")));

    const ShotDocument cancelled = shotOf();
    ImportedProject project{snapshotOf(cancelled), std::nullopt};
    const auto handle =
        spawnDetached(MainExecutor::shared(), m_store->acceptProject(std::move(project)));
    handle.cancel();
    EXPECT_THROW(runUntilComplete(handle), CancellationError);
    EXPECT_FALSE(QFileInfo::exists(folder(cancelled)));
    EXPECT_EQ(QDir(root()).entryList({".project-import-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

} // namespace
} // namespace vistrel
