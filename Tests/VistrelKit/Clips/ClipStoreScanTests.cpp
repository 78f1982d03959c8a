#include "ClipStoreFixture.h"

#include "VistrelKit/Runtime/ManualClock.h"

namespace vistrel {
namespace {

using testing::clipDocumentOf;
using testing::ClipStoreFixture;
using testing::writeFile;

class ClipStoreScanTests : public ClipStoreFixture {};

TEST_F(ClipStoreScanTests, PresentationScanGivesWayAfterTheListingAndEverySixteenEntries) {
    const auto clock = std::make_shared<ManualClock>();
    m_store = makeStore({.batchClock = clock});
    for (const int count : {0, 40}) {
        SCOPED_TRACE(count);
        for (int index = 0; index < count; ++index)
            put(clipDocumentOf());
        int waits = 0;
        const auto scanned = runUntilComplete(m_store->presentationScan([&waits]() -> Task<void> {
                                 ++waits;
                                 co_return;
                             })).value();
        EXPECT_EQ(std::ssize(scanned.documents), count);
        EXPECT_EQ(scanned.unreadable, 0);
        EXPECT_EQ(waits, count == 0 ? 1 : 3);
    }
}

TEST_F(ClipStoreScanTests, ScansCountUnreadableClipFoldersAndSkipForeignNames) {
    const ClipDocument readable = clipDocumentOf();
    put(readable);
    const QUuid empty = QUuid::createUuid();
    ASSERT_TRUE(QDir().mkpath(folder(empty)));
    // Neither a lower-case UUID, nor an adoption folder, nor a word is a clip.
    ASSERT_TRUE(QDir().mkpath(root() + "/" + ClipStore::folderName(QUuid::createUuid()).toLower()));
    ASSERT_TRUE(QDir().mkpath(root() + "/.adopt-1-" + ClipStore::folderName(QUuid::createUuid())));
    writeFile(root() + "/notes", "x");

    for (const bool presentation : {false, true}) {
        SCOPED_TRACE(presentation);
        const auto scanned =
            runUntilComplete(presentation ? m_store->scanForPresentation() : m_store->scan())
                .value();
        ASSERT_EQ(scanned.documents.size(), 1u);
        EXPECT_EQ(scanned.documents.front(), readable);
        EXPECT_EQ(scanned.unreadable, 1);
    }
    EXPECT_EQ(runUntilComplete(m_store->list(ClipStore::Trash::included)).error(),
              DocumentStoreError(ClipFailure::unreadable));
}

TEST_F(ClipStoreScanTests, ListingsSortNewestFirstAndLeaveTheTrashOutUnlessAsked) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ClipDocument older = clipDocumentOf();
    older.modifiedAt = now.addSecs(-60);
    ClipDocument trashed = clipDocumentOf();
    trashed.modifiedAt = now;
    trashed.trashedAt = now;
    put(older);
    put(trashed);
    EXPECT_EQ(runUntilComplete(m_store->list(ClipStore::Trash::excluded)).value(),
              std::vector{older});
    EXPECT_EQ(runUntilComplete(m_store->list(ClipStore::Trash::included)).value(),
              (std::vector{trashed, older}));
}

TEST_F(ClipStoreScanTests, ACancelledScanThrowsInsteadOfAPartialResult) {
    for (int index = 0; index < 20; ++index)
        put(clipDocumentOf());
    std::optional<TaskHandle<ClipStore::StoreResult<ClipStore::Scan>>> handle;
    handle = spawnDetached(MainExecutor::shared(), m_store->presentationScan([&]() -> Task<void> {
        handle->cancel();
        co_return;
    }));
    EXPECT_THROW(runUntilComplete(*handle), CancellationError);
}

TEST_F(ClipStoreScanTests, LeasesProtectAClipUntilTheLastIsReleased) {
    const ClipDocument document = clipDocumentOf();
    put(document);
    auto first = runUntilComplete(m_store->hold(document.id)).value();
    std::optional<ClipLease> second = runUntilComplete(m_store->hold(document.id)).value();

    EXPECT_TRUE(runUntilComplete(m_store->isProtected(document.id)));
    for (const bool value : {true, false})
        EXPECT_EQ(runUntilComplete(m_store->setTrashed(document.id, value)).error(),
                  DocumentStoreError(ClipFailure::busy));
    // Reading, keeping and checkpointing go on.
    ASSERT_TRUE(runUntilComplete(m_store->setKept(document.id, true)).hasValue());

    runUntilComplete(first.finish());
    runUntilComplete(first.finish()); // twice is harmless
    EXPECT_TRUE(runUntilComplete(m_store->isProtected(document.id)));
    // A lease dropped without finish() is released shortly after.
    second.reset();
    runUntil([&] { return !runUntilComplete(m_store->isProtected(document.id)); });
    EXPECT_TRUE(runUntilComplete(m_store->setTrashed(document.id, true)).hasValue());
}

TEST_F(ClipStoreScanTests, OnlyReadableClipsCanBeLeased) {
    const QUuid empty = QUuid::createUuid();
    ASSERT_TRUE(QDir().mkpath(folder(empty)));
    EXPECT_EQ(runUntilComplete(m_store->hold(empty)).error(),
              DocumentStoreError(ClipFailure::unreadable));
    EXPECT_FALSE(runUntilComplete(m_store->isProtected(empty)));
}

} // namespace
} // namespace vistrel
