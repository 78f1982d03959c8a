#include "VistrelKit/Library/LibraryFixtures.h"

#include "VistrelKit/Library/LibraryFiles.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <QDir>

namespace vistrel {
namespace {

using testing::shotOf;
using testing::writeFile;

class DocumentStoreReadingTests : public testing::StoreFixture {};

TEST_F(DocumentStoreReadingTests, LoadGivesDocumentAndSourceOfTheStoredSize) {
    const ShotDocument document = shotOf({4000, 1000});
    store(document);
    const auto loaded = runUntilComplete(m_store->load(document.id));
    ASSERT_TRUE(loaded.hasValue());
    EXPECT_EQ(loaded->document, document);
    EXPECT_EQ(loaded->asset->pixelSize(), (PixelSize{4000, 1000}));
    EXPECT_LE(std::max(loaded->asset->preview().width(), loaded->asset->preview().height()),
              ImageAsset::previewDimension);
}

TEST_F(DocumentStoreReadingTests, SourceOfAnotherSizeOrMissingFailsTheLoad) {
    const ShotDocument document = shotOf({40, 30});
    store(document);
    writeFile(file(document, "source.png"), testing::encodedPng(41, 30));
    const auto mismatched = runUntilComplete(m_store->open(document.id));
    ASSERT_FALSE(mismatched.hasValue());
    EXPECT_EQ(mismatched.error(), DocumentStoreError(DocumentFailure::invalid));

    QFile::remove(file(document, "source.png"));
    const auto missing = runUntilComplete(m_store->loadSnapshot(document.id));
    ASSERT_FALSE(missing.hasValue());
    EXPECT_TRUE(std::holds_alternative<FileError>(missing.error()));
}

TEST_F(DocumentStoreReadingTests, CancelledLoadThrows) {
    const ShotDocument document = shotOf();
    store(document);
    const auto handle = spawnDetached(MainExecutor::shared(), m_store->load(document.id));
    handle.cancel();
    EXPECT_THROW(runUntilComplete(handle), CancellationError);
}

TEST_F(DocumentStoreReadingTests, ThumbnailsAreSmallRendersOfTheStoredSource) {
    const ShotDocument wide = shotOf({4000, 1000});
    store(wide);
    const QImage image = runUntilComplete(m_store->thumbnail(wide.id)).value();
    EXPECT_LE(std::max(image.width(), image.height()), DocumentStore::thumbnailDimension);
    EXPECT_EQ(image.width(), 4 * image.height());

    const ShotDocument mismatched = shotOf({40, 30});
    store(mismatched);
    writeFile(file(mismatched, "source.png"), testing::encodedPng(30, 30));
    EXPECT_EQ(runUntilComplete(m_store->thumbnail(mismatched)).error(),
              DocumentThumbnails::Failure(DocumentFailure::invalid));
    QFile::remove(file(mismatched, "source.png"));
    EXPECT_TRUE(std::holds_alternative<FileError>(
        runUntilComplete(m_store->thumbnail(mismatched)).error()));

    const auto cancelled = spawnDetached(MainExecutor::shared(), m_store->thumbnail(wide));
    cancelled.cancel();
    EXPECT_THROW(runUntilComplete(cancelled), CancellationError);
}

TEST_F(DocumentStoreReadingTests, ReferencesAreCountedByToken) {
    const QUuid token = QUuid::createUuid();
    runUntilComplete(m_store->retainReference(token, QUuid::createUuid()));
    EXPECT_TRUE(runUntilComplete(m_store->releaseReference(token)));
    EXPECT_FALSE(runUntilComplete(m_store->releaseReference(token)));
    EXPECT_FALSE(runUntilComplete(m_store->releaseReference(QUuid::createUuid())));
}

class DocumentStoreListingTests : public testing::StoreFixture {
protected:
    ShotDocument storedAt(const QDateTime& modifiedAt, bool trashed = false) {
        ShotDocument document = shotOf();
        document.modifiedAt = modifiedAt;
        if (trashed)
            document.trashedAt = modifiedAt;
        store(document);
        return document;
    }

    static std::vector<QUuid> idsOf(const std::vector<ShotDocument>& documents) {
        std::vector<QUuid> ids;
        for (const ShotDocument& document : documents)
            ids.push_back(document.id);
        return ids;
    }
};

TEST_F(DocumentStoreListingTests, ListsReadableShotsNewestFirstAndSkipsTheRest) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const ShotDocument old = storedAt(now.addDays(-2));
    const ShotDocument recent = storedAt(now);
    const ShotDocument trashed = storedAt(now.addDays(-1), true);
    const ShotDocument broken = storedAt(now.addDays(1));
    writeFile(file(broken, "document.json"), "broken");
    QDir(root()).mkdir("not-a-shot");
    writeFile(root() + "/stray.txt", "stray");

    const auto visible = runUntilComplete(m_store->list(DocumentStore::Trash::excluded));
    EXPECT_EQ(idsOf(visible.value()), (std::vector{recent.id, old.id}));
    const auto all = runUntilComplete(m_store->listForPresentation(DocumentStore::Trash::included));
    EXPECT_EQ(idsOf(all.value()), (std::vector{recent.id, trashed.id, old.id}));
}

TEST_F(DocumentStoreListingTests, EqualTimesKeepTheFolderOrder) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < 6; ++index)
        storedAt(index % 2 ? now : now.addSecs(-60));
    std::vector<QUuid> expected;
    const QStringList folderOrder = LibraryFiles::entries(root()).value();
    for (const QDateTime& time : {now, now.addSecs(-60)})
        for (const QString& name : folderOrder)
            if (runUntilComplete(m_store->metadata(QUuid::fromString(name)))->modifiedAt == time)
                expected.push_back(QUuid::fromString(name));
    const auto listed = runUntilComplete(m_store->list(DocumentStore::Trash::included));
    EXPECT_EQ(idsOf(listed.value()), expected);
}

TEST_F(DocumentStoreListingTests, BatchesGiveWayBeforeTheFirstAndAfterEverySixteenth) {
    const auto clock = std::make_shared<ManualClock>();
    m_store = makeStore({.batchClock = clock});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int count : {0, 16, 17, 32}) {
        SCOPED_TRACE(count);
        while (int(runUntilComplete(m_store->list(DocumentStore::Trash::included))->size()) < count)
            storedAt(now);
        int waits = 0;
        const auto listed = runUntilComplete(
            m_store->presentationList(DocumentStore::Trash::included, [&waits]() -> Task<void> {
                ++waits;
                co_return;
            }));
        EXPECT_EQ(int(listed->size()), count);
        EXPECT_EQ(waits, 1 + count / 16);
    }
}

// A clock on which every folder read takes a whole batch's time.
class SlowReadsClock final : public Clock {
public:
    Nanoseconds now() const override { return ++m_reads * DocumentStore::batchDuration; }
    Task<void> sleepUntil(Nanoseconds) override { co_return; }

private:
    mutable std::atomic<std::int64_t> m_reads = 0;
};

TEST_F(DocumentStoreListingTests, ElapsedBatchTimeGivesWayEarly) {
    m_store = makeStore({.batchClock = std::make_shared<SlowReadsClock>()});
    for (int index = 0; index < 3; ++index)
        storedAt(QDateTime::currentDateTimeUtc());
    int waits = 0;
    const auto listed = runUntilComplete(
        m_store->presentationList(DocumentStore::Trash::included, [&]() -> Task<void> {
            ++waits;
            co_return;
        }));
    EXPECT_EQ(listed->size(), 3u);
    EXPECT_EQ(waits, 4); // before the first folder and after each
}

TEST_F(DocumentStoreListingTests, CancelledListingThrowsInsteadOfAPartialList) {
    for (int index = 0; index < 20; ++index)
        storedAt(QDateTime::currentDateTimeUtc());
    std::optional<TaskHandle<DocumentStore::StoreResult<std::vector<ShotDocument>>>> handle;
    int waits = 0;
    handle = spawnDetached(
        MainExecutor::shared(),
        m_store->presentationList(DocumentStore::Trash::included, [&]() -> Task<void> {
            if (++waits == 2)
                handle->cancel();
            co_return;
        }));
    EXPECT_THROW(runUntilComplete(*handle), CancellationError);

    const auto whole =
        spawnDetached(MainExecutor::shared(), m_store->list(DocumentStore::Trash::included));
    whole.cancel();
    EXPECT_THROW(runUntilComplete(whole), CancellationError);
}

TEST_F(DocumentStoreListingTests, BetweenBatchesFailureEndsTheListing) {
    storedAt(QDateTime::currentDateTimeUtc());
    auto listing = m_store->presentationList(DocumentStore::Trash::included, []() -> Task<void> {
        throw std::runtime_error("stop");
        co_return;
    });
    EXPECT_THROW(runUntilComplete(std::move(listing)), std::runtime_error);
}

TEST_F(DocumentStoreListingTests, FlagsRaiseTheRevisionOnlyWhenTheyChange) {
    const ShotDocument document = storedAt(QDateTime::currentDateTimeUtc());
    const auto same = runUntilComplete(m_store->setKept(document.id, false));
    EXPECT_EQ(same.value(), document);
    const auto kept = runUntilComplete(m_store->toggleKept(document.id));
    EXPECT_TRUE(kept->kept);
    EXPECT_EQ(kept->revision, document.revision + 1);

    ASSERT_TRUE(runUntilComplete(m_store->setTrashed(document.id, true)).hasValue());
    const ShotDocument trashed = runUntilComplete(m_store->metadata(document.id)).value();
    ASSERT_TRUE(trashed.trashedAt);
    ASSERT_TRUE(runUntilComplete(m_store->setTrashed(document.id, true)).hasValue());
    EXPECT_EQ(runUntilComplete(m_store->metadata(document.id))->revision, trashed.revision + 1);
    ASSERT_TRUE(runUntilComplete(m_store->setTrashed(document.id, false)).hasValue());
    ASSERT_TRUE(runUntilComplete(m_store->setTrashed(document.id, false)).hasValue());
    const ShotDocument restored = runUntilComplete(m_store->metadata(document.id)).value();
    EXPECT_FALSE(restored.trashedAt);
    EXPECT_EQ(restored.revision, trashed.revision + 3);
}

} // namespace
} // namespace vistrel
