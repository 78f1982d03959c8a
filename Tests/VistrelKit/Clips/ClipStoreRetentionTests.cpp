#include "ClipStoreFixture.h"

#include "VistrelKit/Library/LibraryMaintenance.h"

namespace vistrel {
namespace {

using testing::clipDocumentOf;
using testing::ClipStoreFixture;
using testing::writeFile;

class ClipStoreRetentionTests : public ClipStoreFixture {
protected:
    const QDateTime now = QDateTime::currentDateTimeUtc();

    ClipDocument putModified(QDateTime modifiedAt, bool kept = false, bool trashed = false) {
        ClipDocument document = clipDocumentOf();
        document.modifiedAt = modifiedAt;
        document.kept = kept;
        if (trashed)
            document.trashedAt = modifiedAt;
        put(document);
        return document;
    }

    // An empty UUID folder and one whose manifest is of a newer version.
    void putUnreadable() {
        ASSERT_TRUE(QDir().mkpath(folder(QUuid::createUuid())));
        const ClipDocument newer = clipDocumentOf();
        put(newer);
        writeFile(file(newer.id, ClipStore::previousManifestName), R"({"schemaVersion":3})");
    }
};

TEST_F(ClipStoreRetentionTests, ExpiryTrashesOnlyUnkeptClipsOlderThanTheCutoff) {
    const ClipDocument atCutoff = putModified(now);
    const ClipDocument older = putModified(now.addSecs(-1));
    const ClipDocument kept = putModified(now.addSecs(-1), true);
    EXPECT_FALSE(runUntilComplete(m_store->expireForLibrary(atCutoff.id, now)).value());
    EXPECT_FALSE(runUntilComplete(m_store->expireForLibrary(kept.id, now)).value());
    EXPECT_TRUE(runUntilComplete(m_store->expireForLibrary(older.id, now)).value());
    EXPECT_TRUE(stored(older.id).trashedAt);
    EXPECT_EQ(stored(older.id).revision, older.revision + 1);
    // Already in the trash: nothing more to expire.
    EXPECT_FALSE(runUntilComplete(m_store->expireForLibrary(older.id, now)).value());
}

TEST_F(ClipStoreRetentionTests, LeasedClipsAreNeitherExpiredNorMovedAndNotEvenRead) {
    const ClipDocument old = putModified(now.addDays(-30));
    const ClipDocument trashed = putModified(now.addDays(-30), false, true);
    auto oldLease = runUntilComplete(m_store->hold(old.id)).value();
    auto trashedLease = runUntilComplete(m_store->hold(trashed.id)).value();
    // Unreadable now, but a leased clip is answered before it is read.
    for (const ClipDocument& document : {old, trashed})
        writeFile(file(document.id, ClipStore::manifestName), "damaged");
    EXPECT_FALSE(runUntilComplete(m_store->expireForLibrary(old.id, now)).value());
    EXPECT_FALSE(runUntilComplete(m_store->trashForLibrary(trashed.id)).value());
    EXPECT_TRUE(m_trash.moved().isEmpty());
}

TEST_F(ClipStoreRetentionTests, MovingTheTrashSparesLeasedAndKeptClips) {
    const ClipDocument live = putModified(now);
    const ClipDocument leased = putModified(now, false, true);
    const ClipDocument kept = putModified(now, true, true);
    const ClipDocument movable = putModified(now, false, true);
    auto lease = runUntilComplete(m_store->hold(leased.id)).value();

    EXPECT_FALSE(runUntilComplete(m_store->trashForLibrary(live.id)).value());
    EXPECT_FALSE(runUntilComplete(m_store->trashForLibrary(kept.id)).value());
    ASSERT_TRUE(runUntilComplete(m_store->moveTrashToFinder()).hasValue());
    EXPECT_EQ(m_trash.moved(), QStringList{ClipStore::folderName(movable.id)});

    const auto entries = runUntilComplete(m_store->libraryEntries()).value();
    ASSERT_EQ(entries.size(), 3u);
    for (const LibraryEntry& entry : entries) {
        EXPECT_EQ(entry.kind, LibraryEntry::Kind::clip);
        EXPECT_EQ(entry.isProtected, entry.id == leased.id);
        EXPECT_EQ(entry.trashed, entry.id != live.id);
        EXPECT_GT(entry.bytes, 0);
    }
}

TEST_F(ClipStoreRetentionTests, StorageBytesSkipHiddenNamesWithTheirContents) {
    const ClipDocument document = clipDocumentOf();
    put(document);
    const std::int64_t clipBytes = QFileInfo(file(document.id, ClipStore::sourceName)).size() +
                                   QFileInfo(file(document.id, ClipStore::manifestName)).size();
    EXPECT_EQ(runUntilComplete(m_store->storageBytes()).value(), clipBytes);
    const QString adoption = root() + "/.adopt-1-" + ClipStore::folderName(QUuid::createUuid());
    ASSERT_TRUE(QDir().mkpath(adoption));
    writeFile(adoption + "/source.mp4", QByteArray(4096, 'x'));
    writeFile(root() + "/.hidden", "xx");
    writeFile(root() + "/loose", "123");
    EXPECT_EQ(runUntilComplete(m_store->storageBytes()).value(), clipBytes + 3);
}

TEST_F(ClipStoreRetentionTests, UnreadableClipsLeaveRetentionWorkingAndStillCount) {
    const ClipDocument movable = putModified(now.addDays(-1), false, true);
    const ClipDocument old = putModified(now.addDays(-30));
    putUnreadable();

    EXPECT_EQ(runUntilComplete(m_store->libraryEntries()).value().size(), 2u);
    ASSERT_TRUE(runUntilComplete(m_store->moveTrashToFinder()).hasValue());
    EXPECT_EQ(m_trash.moved(), QStringList{ClipStore::folderName(movable.id)});

    const auto images =
        DocumentStore::make(m_folder.path() + QStringLiteral("/Vistrel/Documents")).value();
    const auto report =
        runUntilComplete(LibraryMaintenance::run(*images, *m_store, {.days = 7, .now = now}))
            .value();
    EXPECT_EQ(report.movedToTrash, 1);
    EXPECT_TRUE(stored(old.id).trashedAt);
    // The unreadable clips' files count toward the library's size.
    std::int64_t readableBytes = 0;
    const std::vector<LibraryEntry> entries = runUntilComplete(m_store->libraryEntries()).value();
    for (const LibraryEntry& entry : entries)
        readableBytes += entry.bytes;
    const std::int64_t bytes = runUntilComplete(m_store->storageBytes()).value();
    EXPECT_GT(bytes, readableBytes);
    EXPECT_EQ(report.bytes, bytes);
}

} // namespace
} // namespace vistrel
