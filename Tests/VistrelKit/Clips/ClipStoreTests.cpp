#include "ClipStoreFixture.h"

#include <QFileInfo>

namespace vistrel {
namespace {

using testing::clipDocumentOf;
using testing::ClipStoreFixture;
using testing::fileBytes;
using testing::writeFile;

class ClipStoreTests : public ClipStoreFixture {
protected:
    QDateTime modified(const QUuid& id, const QString& name) const {
        return QFileInfo(file(id, name)).fileTime(QFileDevice::FileModificationTime);
    }
    void checkpoint(const ClipDocument& document) {
        ASSERT_TRUE(runUntilComplete(m_store->checkpoint(document)).hasValue());
    }
};

TEST_F(ClipStoreTests, OnlyThePreviousManifestReadsAndTheNextWriteRestoresBothFiles) {
    const ClipDocument document = clipDocumentOf();
    put(document, testing::fakeMovieBytes, true);
    QFile::remove(file(document.id, ClipStore::manifestName));
    const QByteArray previous = fileBytes(file(document.id, ClipStore::previousManifestName));

    const auto read = runUntilComplete(m_store->storedMetadata(document.id)).value();
    EXPECT_EQ(read.document, document);
    EXPECT_FALSE(read.isPrimary);

    ClipDocument renamed = document;
    renamed.title = QStringLiteral("Renamed");
    checkpoint(renamed);
    EXPECT_EQ(fileBytes(file(document.id, ClipStore::previousManifestName)), previous);
    EXPECT_EQ(ClipDocument::decoded(fileBytes(file(document.id, ClipStore::manifestName))).value(),
              renamed);
}

TEST_F(ClipStoreTests, ADamagedCurrentManifestFallsBackToThePreviousOne) {
    const ClipDocument document = clipDocumentOf();
    put(document, testing::fakeMovieBytes, true);
    writeFile(file(document.id, ClipStore::manifestName), "{not json");
    EXPECT_EQ(stored(document.id), document);
}

TEST_F(ClipStoreTests, ManifestsThatDoNotBelongOrDoNotFitAreRefusedFileByFile) {
    const auto isInvalid = [](const DocumentStoreError& error) {
        return error == DocumentStoreError(ClipFailure::invalid);
    };
    const auto isTooLarge = [](const DocumentStoreError& error) {
        const auto* fileError = std::get_if<FileError>(&error);
        return fileError && fileError->failure == FileFailure::unexpectedSize;
    };
    const auto isJson = [](const DocumentStoreError& error) {
        return std::holds_alternative<JsonError>(error);
    };
    const struct {
        const char* name;
        QByteArray current;
        std::function<bool(const DocumentStoreError&)> expected;
    } cases[] = {
        {"another clip's id", clipDocumentOf().encoded().value(), isInvalid},
        {"100 MB", QByteArray(100'000'000, ' '), isTooLarge},
        {"deeply nested", QByteArray(1'000'000, '['), isJson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipDocument document = clipDocumentOf();
        put(document);
        writeFile(file(document.id, ClipStore::manifestName), c.current);
        // Alone the file reads as nothing; beside a good previous copy the clip reads.
        EXPECT_TRUE(c.expected(readError(document.id)));
        writeFile(file(document.id, ClipStore::previousManifestName), document.encoded().value());
        EXPECT_EQ(stored(document.id), document);
    }
}

TEST_F(ClipStoreTests, ANewerVersionInEitherFileRefusesTheWholeClipAndLeavesBothFiles) {
    for (const QString& newer : {ClipStore::manifestName, ClipStore::previousManifestName}) {
        SCOPED_TRACE(newer.toStdString());
        const ClipDocument document = clipDocumentOf();
        put(document, testing::fakeMovieBytes, true);
        writeFile(file(document.id, newer), R"({"schemaVersion":3})");
        const QByteArray current = fileBytes(file(document.id, ClipStore::manifestName));
        const QByteArray previous = fileBytes(file(document.id, ClipStore::previousManifestName));

        EXPECT_EQ(readError(document.id), DocumentStoreError(ClipFailure::unsupportedVersion));
        EXPECT_EQ(runUntilComplete(m_store->checkpoint(document)).error(),
                  DocumentStoreError(ClipFailure::unsupportedVersion));
        EXPECT_EQ(runUntilComplete(m_store->hold(document.id)).error(),
                  DocumentStoreError(ClipFailure::unsupportedVersion));
        EXPECT_EQ(runUntilComplete(m_store->setKept(document.id, true)).error(),
                  DocumentStoreError(ClipFailure::unsupportedVersion));
        EXPECT_EQ(fileBytes(file(document.id, ClipStore::manifestName)), current);
        EXPECT_EQ(fileBytes(file(document.id, ClipStore::previousManifestName)), previous);
    }
}

TEST_F(ClipStoreTests, CheckpointsWriteOnlyWhatChangedAndKeepThePriorBytes) {
    ClipDocument document = clipDocumentOf();
    put(document);
    const QByteArray original = fileBytes(file(document.id, ClipStore::manifestName));
    // An equal manifest writes nothing at all.
    const QDateTime before = modified(document.id, ClipStore::manifestName);
    checkpoint(document);
    EXPECT_FALSE(QFile::exists(file(document.id, ClipStore::previousManifestName)));
    EXPECT_EQ(modified(document.id, ClipStore::manifestName), before);

    document.title = QStringLiteral("Same revision, new title");
    checkpoint(document);
    EXPECT_EQ(stored(document.id).title, document.title);
    EXPECT_EQ(fileBytes(file(document.id, ClipStore::previousManifestName)), original);

    document.revision = 5;
    checkpoint(document);
    ClipDocument stale = document;
    stale.revision = 4;
    stale.title = QStringLiteral("Stale");
    checkpoint(stale);
    EXPECT_EQ(stored(document.id), document);
}

TEST_F(ClipStoreTests, ACheckpointThatChangesTheSourceIsInvalidAndWritesNothing) {
    const ClipDocument document = clipDocumentOf();
    put(document);
    const QByteArray original = fileBytes(file(document.id, ClipStore::manifestName));
    const std::function<void(ClipDocument&)> changes[] = {
        [](ClipDocument& d) { d.sourceDigest = QString(64, QLatin1Char('a')); },
        [](ClipDocument& d) {
            d.duration = {120000, 120000};
            d.range.end = d.duration;
        },
        [](ClipDocument& d) {
            d.pixelSize = {162, 120};
        },
        [](ClipDocument& d) { d.hasAudio = true; },
    };
    for (const auto& change : changes) {
        ClipDocument changed = document;
        change(changed);
        ++changed.revision;
        EXPECT_EQ(runUntilComplete(m_store->checkpoint(changed)).error(),
                  DocumentStoreError(ClipFailure::invalid));
    }
    EXPECT_EQ(fileBytes(file(document.id, ClipStore::manifestName)), original);
    EXPECT_FALSE(QFile::exists(file(document.id, ClipStore::previousManifestName)));
}

TEST_F(ClipStoreTests, ACheckpointNeverCreatesAClip) {
    EXPECT_EQ(runUntilComplete(m_store->checkpoint(clipDocumentOf())).error(),
              DocumentStoreError(ClipFailure::unreadable));
}

TEST_F(ClipStoreTests, LoadingChecksTheMovieAgainstItsDigest) {
    const ClipDocument document = clipDocumentOf();
    put(document);
    const auto loaded = runUntilComplete(m_store->load(document.id)).value();
    EXPECT_EQ(loaded.document, document);
    EXPECT_EQ(loaded.sourceURL, m_store->sourceURL(document.id));

    writeFile(file(document.id, ClipStore::sourceName), "replaced");
    EXPECT_EQ(runUntilComplete(m_store->load(document.id)).error(),
              DocumentStoreError(ClipFailure::unreadable));
}

TEST_F(ClipStoreTests, FlagsRaiseTheRevisionAndTrashingAndRestoringMarkTheManifest) {
    const ClipDocument document = clipDocumentOf();
    put(document);
    ASSERT_TRUE(runUntilComplete(m_store->setKept(document.id, false)).hasValue());
    EXPECT_EQ(stored(document.id).revision, 1u);
    ASSERT_TRUE(runUntilComplete(m_store->setTrashed(document.id, true)).hasValue());
    EXPECT_TRUE(stored(document.id).trashedAt);
    EXPECT_TRUE(QDir(folder(document.id)).exists());
    ASSERT_TRUE(runUntilComplete(m_store->setTrashed(document.id, false)).hasValue());
    EXPECT_FALSE(stored(document.id).trashedAt);
    EXPECT_EQ(stored(document.id).revision, 3u);
}

TEST_F(ClipStoreTests, RenamingAndTaggingFollowTheLibraryRules) {
    const ClipDocument document = clipDocumentOf();
    put(document);
    ASSERT_TRUE(
        runUntilComplete(m_store->rename(document.id, QStringLiteral(" Clip "))).hasValue());
    EXPECT_EQ(stored(document.id).revision, 0u);
    ASSERT_TRUE(
        runUntilComplete(m_store->rename(document.id, QStringLiteral(" Demo "))).hasValue());
    EXPECT_EQ(stored(document.id).title, QStringLiteral("Demo"));
    EXPECT_EQ(stored(document.id).revision, 1u);
    EXPECT_EQ(runUntilComplete(m_store->rename(document.id, QStringLiteral("  "))).error(),
              DocumentStoreError(DocumentFailure::invalid));

    ASSERT_TRUE(runUntilComplete(m_store->setTags(document.id, {"Work", " work "})).hasValue());
    const auto record = runUntilComplete(m_store->searchRecord(document)).value();
    EXPECT_EQ(record.kind, LibraryMediaKind::clip);
    EXPECT_EQ(record.title, QStringLiteral("Demo"));
    EXPECT_EQ(record.tags, QStringList{"Work"});
    EXPECT_TRUE(record.body.isEmpty());
}

} // namespace
} // namespace vistrel
