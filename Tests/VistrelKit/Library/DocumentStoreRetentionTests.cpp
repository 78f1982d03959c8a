#include "VistrelKit/Library/LibraryFixtures.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Library/LibraryFiles.h"
#include "VistrelKit/Library/RetentionChoice.h"

namespace vistrel {
namespace {

using testing::shotOf;

class DocumentStoreRetentionTests : public testing::StoreFixture {
protected:
    const QDateTime now = QDateTime::currentDateTimeUtc();

    ShotDocument stored(const QDateTime& createdAt, const QDateTime& modifiedAt,
                        bool trashed = false, bool kept = false) {
        ShotDocument document = shotOf();
        document.createdAt = createdAt;
        document.modifiedAt = modifiedAt;
        document.kept = kept;
        if (trashed)
            document.trashedAt = modifiedAt;
        store(document);
        return document;
    }

    ShotDocument read(const ShotDocument& document) {
        return runUntilComplete(m_store->metadata(document.id)).value();
    }

    std::int64_t storeBytes() { return runUntilComplete(m_store->storageBytes()).value(); }

    StorageReport maintain(std::optional<int> days, std::int64_t limit,
                           QSet<QUuid> protectedIDs = {}) {
        return runUntilComplete(m_store->maintain(protectedIDs, days, limit, now)).value();
    }

    static QString name(const ShotDocument& document) {
        return document.id.toString(QUuid::WithoutBraces).toUpper();
    }
};

TEST_F(DocumentStoreRetentionTests, AgePassTrashesOnlyShotsModifiedBeforeTheCutoff) {
    const ShotDocument old = stored(now.addDays(-30), now.addDays(-8));
    const ShotDocument atCutoff = stored(now.addDays(-30), now.addDays(-7));
    const ShotDocument recent = stored(now.addDays(-300), now.addDays(-1));
    const ShotDocument kept = stored(now.addDays(-30), now.addDays(-20), false, true);
    const ShotDocument named = stored(now.addDays(-30), now.addDays(-20));

    const StorageReport report = maintain(7, StorageReport::defaultLimit, {named.id});
    EXPECT_EQ(report.movedToTrash, 1);
    EXPECT_EQ(report.movedToFinderTrash, 0);
    EXPECT_TRUE(read(old).trashedAt);
    EXPECT_EQ(read(old).revision, old.revision + 1);
    for (const ShotDocument& untouched : {atCutoff, recent, kept, named})
        EXPECT_EQ(read(untouched), untouched);

    EXPECT_EQ(maintain(std::nullopt, StorageReport::defaultLimit).movedToTrash, 0);
}

// A choice stored by a later version (5) shows as "Never" and so keeps every shot.
TEST_F(DocumentStoreRetentionTests, AChoiceAboveTwoExpiresNothing) {
    const ShotDocument old = stored(now.addDays(-400), now.addDays(-400));
    const std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    ASSERT_TRUE(defaults->set(Retention::key, qint64(5)));
    const StorageReport report = maintain(Retention::ageLimitDays(Retention::stored(*defaults)),
                                          StorageReport::defaultLimit);
    EXPECT_EQ(report.movedToTrash, 0);
    EXPECT_EQ(read(old), old);
}

TEST_F(DocumentStoreRetentionTests, SizePassMovesTrashedShotsOldestCreatedFirstUntilWithinLimit) {
    const ShotDocument first = stored(now.addDays(-9), now.addDays(-2), true);
    const ShotDocument sameTimeNewer = stored(now.addDays(-9), now.addDays(-1), true);
    const ShotDocument later = stored(now.addDays(-5), now.addDays(-3), true);
    const ShotDocument keptInTrash = stored(now.addDays(-20), now.addDays(-3), true, true);
    const ShotDocument live = stored(now.addDays(-30), now.addDays(-3));

    const std::int64_t total = storeBytes();
    EXPECT_EQ(maintain(std::nullopt, total).movedToFinderTrash, 0); // exactly at the limit
    EXPECT_TRUE(m_trash.moved().isEmpty());

    const StorageReport report = maintain(std::nullopt, total - 1);
    // Equal creation times keep the listing order, most recently modified first.
    EXPECT_EQ(m_trash.moved(), QStringList{name(sameTimeNewer)});
    EXPECT_EQ(report.movedToFinderTrash, 1);
    EXPECT_FALSE(report.overLimit());

    const StorageReport all = maintain(std::nullopt, 0);
    EXPECT_EQ(m_trash.moved(), (QStringList{name(sameTimeNewer), name(first), name(later)}));
    EXPECT_EQ(all.movedToFinderTrash, 2);
    EXPECT_TRUE(all.overLimit());
    EXPECT_TRUE(all.protectedItemsExceedLimit());
    EXPECT_EQ(read(keptInTrash), keptInTrash);
    EXPECT_EQ(read(live), live);
}

TEST_F(DocumentStoreRetentionTests, HeldAndOpenedShotsStayThroughEveryPass) {
    const ShotDocument held = stored(now.addDays(-9), now.addDays(-9), true);
    const ShotDocument opened = stored(now.addDays(-9), now.addDays(-9), true);
    const ShotDocument aging = stored(now.addDays(-9), now.addDays(-9));
    const QUuid token = QUuid::createUuid();
    runUntilComplete(m_store->retainReference(token, held.id));
    ASSERT_TRUE(runUntilComplete(m_store->open(opened.id)).hasValue());
    runUntilComplete(m_store->protect(aging.id));

    maintain(1, 0);
    (void)runUntilComplete(m_store->moveTrashToFinder({}));
    EXPECT_TRUE(m_trash.moved().isEmpty());
    EXPECT_FALSE(read(aging).trashedAt);
    EXPECT_FALSE(runUntilComplete(m_store->trashForLibrary(held.id, {})).value());

    EXPECT_TRUE(runUntilComplete(m_store->releaseReference(token)));
    runUntilComplete(m_store->release(opened.id));
    runUntilComplete(m_store->release(aging.id));
    EXPECT_EQ(runUntilComplete(m_store->moveTrashToFinder({}))->movedToFinderTrash, 2);
}

TEST_F(DocumentStoreRetentionTests, EmptyingTheTrashKeepsKeptShots) {
    const ShotDocument trashed = stored(now, now, true);
    const ShotDocument keptInTrash = stored(now, now, true, true);
    const ShotDocument live = stored(now, now);
    const StorageReport report = runUntilComplete(m_store->moveTrashToFinder({})).value();
    EXPECT_EQ(m_trash.moved(), QStringList{name(trashed)});
    EXPECT_EQ(report.movedToFinderTrash, 1);
    EXPECT_EQ(report.limit, StorageReport::defaultLimit);
    EXPECT_EQ(read(keptInTrash), keptInTrash);
    EXPECT_GT(report.protectedBytes, 0);
    EXPECT_EQ(read(live), live);
}

TEST_F(DocumentStoreRetentionTests, FailedMovesAreCountedAndThePassGoesOn) {
    stored(now.addDays(-2), now.addDays(-2), true);
    stored(now.addDays(-1), now.addDays(-1), true);
    m_trash.setFailing(true);
    const StorageReport report = maintain(std::nullopt, 0);
    EXPECT_EQ(report.failedMoves, 2);
    EXPECT_EQ(report.movedToFinderTrash, 0);
}

TEST_F(DocumentStoreRetentionTests, ReportCountsKeptAndProtectedApartFromReclaimable) {
    EXPECT_EQ(runUntilComplete(m_store->storageReport({}, 77)).value(),
              (StorageReport{.limit = 77}));
    const ShotDocument keptInTrash = stored(now, now, true, true);
    const ShotDocument trashed = stored(now, now, true);
    const ShotDocument named = stored(now, now, true);
    stored(now, now);
    testing::writeFile(root() + "/stray", QByteArray(100, 'x'));
    QFile::link(root() + "/stray", folder(trashed) + "/link");

    const auto sizes = [&](const ShotDocument& document) {
        return LibraryFiles::itemBytes(folder(document)).value();
    };
    const StorageReport report = runUntilComplete(m_store->storageReport({named.id}, 10)).value();
    EXPECT_EQ(report.bytes, storeBytes());
    EXPECT_EQ(report.protectedBytes, sizes(keptInTrash) + sizes(named));
    EXPECT_EQ(report.reclaimableBytes, sizes(trashed));
    const QString linkPath = folder(trashed) + "/link";
    EXPECT_EQ(LibraryFiles::itemBytes(linkPath).value(), QFile::symLinkTarget(linkPath).size());
}

TEST_F(DocumentStoreRetentionTests, LibraryStepsRecheckTheShot) {
    const ShotDocument old = stored(now.addDays(-9), now.addDays(-9));
    const ShotDocument kept = stored(now.addDays(-9), now.addDays(-9), false, true);
    const auto inventory = runUntilComplete(m_store->libraryInventory({kept.id})).value();
    ASSERT_EQ(inventory.entries.size(), 2u);
    EXPECT_EQ(inventory.bytes, storeBytes());
    EXPECT_TRUE(std::any_of(inventory.entries.begin(), inventory.entries.end(),
                            [&](const LibraryEntry& entry) {
                                return entry.id == kept.id && entry.kept && entry.isProtected;
                            }));

    EXPECT_FALSE(runUntilComplete(m_store->expireForLibrary(old.id, old.modifiedAt, {})).value());
    EXPECT_FALSE(runUntilComplete(m_store->trashForLibrary(old.id, {})).value());
    EXPECT_FALSE(runUntilComplete(m_store->expireForLibrary(kept.id, now, {})).value());
    EXPECT_TRUE(runUntilComplete(m_store->expireForLibrary(old.id, now, {})).value());
    EXPECT_FALSE(runUntilComplete(m_store->expireForLibrary(old.id, now, {})).value());
    EXPECT_FALSE(runUntilComplete(m_store->trashForLibrary(old.id, {old.id})).value());
    EXPECT_TRUE(runUntilComplete(m_store->trashForLibrary(old.id, {})).value());
    EXPECT_FALSE(runUntilComplete(m_store->metadata(old.id)).hasValue());
}

} // namespace
} // namespace vistrel
