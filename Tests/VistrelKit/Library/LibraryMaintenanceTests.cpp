#include "VistrelKit/Library/LibraryFixtures.h"

#include "VistrelKit/Library/LibraryMaintenance.h"

namespace vistrel {
namespace {

using testing::shotOf;

// Clips as plain entries: trashing one removes it, expiring one marks it trashed.
class FakeClipStore final : public ClipLibraryStore {
public:
    std::vector<LibraryEntry> clips;
    std::int64_t looseBytes = 0;
    std::vector<QString> calls;
    bool failsExpiry = false;
    // How many shots had left when a clip was trashed.
    std::function<qsizetype()> shotsMoved = [] { return 0; };
    std::vector<qsizetype> shotsMovedBeforeClip;

    Task<StoreResult<std::vector<LibraryEntry>>> libraryEntries() override {
        calls.push_back("entries");
        co_return clips;
    }
    Task<StoreResult<std::int64_t>> storageBytes() override {
        std::int64_t total = looseBytes;
        for (const LibraryEntry& clip : clips)
            total += clip.bytes;
        co_return total;
    }
    Task<StoreResult<bool>> expireForLibrary(QUuid id, QDateTime cutoff) override {
        calls.push_back("expire");
        if (failsExpiry)
            co_return failure(DocumentFailure::invalid);
        for (LibraryEntry& clip : clips) {
            if (clip.id == id && !clip.isProtected && !clip.kept && !clip.trashed &&
                clip.modifiedAt < cutoff) {
                clip.trashed = true;
                co_return true;
            }
        }
        co_return false;
    }
    Task<StoreResult<bool>> trashForLibrary(QUuid id) override {
        calls.push_back("trash " + id.toString());
        shotsMovedBeforeClip.push_back(shotsMoved());
        const auto found = std::find_if(clips.begin(), clips.end(), [&](const LibraryEntry& clip) {
            return clip.id == id && clip.trashed && !clip.kept && !clip.isProtected;
        });
        if (found == clips.end())
            co_return false;
        clips.erase(found);
        co_return true;
    }
};

class LibraryMaintenanceTests : public testing::StoreFixture {
protected:
    const QDateTime now = QDateTime::currentDateTimeUtc();

    ShotDocument storedShot(const QDateTime& createdAt, bool trashed) {
        ShotDocument document = shotOf();
        document.createdAt = createdAt;
        document.modifiedAt = createdAt;
        if (trashed)
            document.trashedAt = createdAt;
        store(document);
        return document;
    }

    LibraryEntry& addClip(const QDateTime& createdAt, bool trashed, std::int64_t bytes = 1'000) {
        m_clips.clips.push_back({.kind = LibraryEntry::Kind::clip,
                                 .id = QUuid::createUuid(),
                                 .createdAt = createdAt,
                                 .modifiedAt = createdAt,
                                 .bytes = bytes,
                                 .trashed = trashed});
        return m_clips.clips.back();
    }

    StorageReport run(LibraryMaintenance::Run options) {
        options.now = now;
        return runUntilComplete(LibraryMaintenance::run(*m_store, m_clips, options)).value();
    }

    FakeClipStore m_clips;
};

TEST_F(LibraryMaintenanceTests, EmptyingTheTrashMovesShotsBeforeClipsOfTheSameTime) {
    const QDateTime created = now.addDays(-3);
    const QUuid clipID = addClip(created, true).id;
    const ShotDocument shot = storedShot(created, true);
    const ShotDocument live = storedShot(now.addDays(-300), false);
    m_clips.shotsMoved = [this] { return m_trash.moved().size(); };

    const StorageReport report = run({.days = 1, .mode = LibraryMaintenance::Mode::emptyTrash});
    EXPECT_EQ(report.movedToTrash, 0);
    EXPECT_EQ(report.movedToFinderTrash, 2);
    EXPECT_EQ(m_trash.moved(), QStringList{shot.id.toString(QUuid::WithoutBraces).toUpper()});
    EXPECT_NE(std::find(m_clips.calls.begin(), m_clips.calls.end(), "trash " + clipID.toString()),
              m_clips.calls.end());
    EXPECT_EQ(m_clips.shotsMovedBeforeClip, std::vector<qsizetype>{1});
    EXPECT_FALSE(runUntilComplete(m_store->metadata(live.id))->trashedAt);
}

TEST_F(LibraryMaintenanceTests, SizePassStopsAtTheLimitAndSparesLeasedClips) {
    LibraryEntry& leased = addClip(now.addDays(-9), true, 5'000);
    leased.isProtected = true;
    addClip(now.addDays(-8), true, 3'000);
    const ShotDocument shot = storedShot(now.addDays(-7), true);
    const std::int64_t total = runUntilComplete(m_store->storageBytes()).value() + 8'000;

    EXPECT_EQ(run({.limit = total}).movedToFinderTrash, 0);

    const StorageReport report = run({.limit = total - 1});
    EXPECT_EQ(report.movedToFinderTrash, 1); // the unleased clip alone brings it under
    EXPECT_EQ(report.bytes, total - 3'000);
    EXPECT_EQ(report.protectedBytes, 5'000);
    EXPECT_GT(report.reclaimableBytes, 0); // the shot
    EXPECT_TRUE(runUntilComplete(m_store->metadata(shot.id)).hasValue());
}

TEST_F(LibraryMaintenanceTests, AgePassExpiresBothKindsAndRecountsEvenAfterFailures) {
    storedShot(now.addDays(-10), false);
    addClip(now.addDays(-10), false);
    const StorageReport report = run({.days = 5});
    EXPECT_EQ(report.movedToTrash, 2);
    EXPECT_EQ(std::count(m_clips.calls.begin(), m_clips.calls.end(), "entries"), 3);

    addClip(now.addDays(-10), false);
    m_clips.failsExpiry = true;
    m_clips.calls.clear();
    const StorageReport failed = run({.days = 5});
    EXPECT_EQ(failed.failedMoves, 1);
    EXPECT_EQ(failed.movedToTrash, 0);
    EXPECT_EQ(std::count(m_clips.calls.begin(), m_clips.calls.end(), "entries"), 3);
}

TEST_F(LibraryMaintenanceTests, ExtraFolderCountsButLinksAndMissingFoldersAddNothing) {
    const QString extra = m_folder.path() + "/ClipStaging";
    EXPECT_EQ(run({.extraRoot = extra, .limit = 10}), (StorageReport{.limit = 10}));
    QDir().mkpath(extra);
    testing::writeFile(extra + "/staged.mp4", QByteArray(700, 'v'));
    EXPECT_EQ(run({.extraRoot = extra}).bytes, 700);
    const QString link = m_folder.path() + "/StagingLink";
    QFile::link(extra, link);
    EXPECT_EQ(run({.extraRoot = link}).bytes, 0);
}

} // namespace
} // namespace vistrel
