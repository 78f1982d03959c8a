#include "VistrelKit/Clips/ClipExportCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace vistrel {
namespace {

constexpr std::int64_t mebibyte = 1024 * 1024;

// A file of the given size that takes no room (the cache measures sizes, not blocks).
void sparseFile(const QString& path, std::int64_t bytes, std::time_t modified = 0) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(bytes));
    file.close();
    if (modified != 0) {
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
}

std::int64_t folderBytes(const QString& folder) {
    std::int64_t total = 0;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        total += entry.size();
    return total;
}

class ClipExportCacheTests : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString cacheFolder() const { return path(QStringLiteral("cache")); }

private:
    QTemporaryDir m_folder;
};

TEST_F(ClipExportCacheTests, EntryNamesFollowEverythingTheExportIsMadeOf) {
    ClipDocument document =
        ClipDocument::created({QUuid::createUuid(), QStringLiteral("Clip"), PixelSize{640, 480},
                               ClipTime{10, 1}, QStringLiteral("0b").repeated(32), false, false});
    const ClipExportOptions gif{ClipFormat::gif, 960};
    const QString name = ClipExportCache::entryName(document, gif);
    EXPECT_EQ(name.size(), 64);
    EXPECT_EQ(name, name.toLower());
    EXPECT_EQ(ClipExportCache::entryName(document, gif), name);
    EXPECT_NE(ClipExportCache::entryName(document, {ClipFormat::gif, 640}), name);
    EXPECT_NE(ClipExportCache::entryName(document, {ClipFormat::mp4, 960}), name);
    ClipDocument trimmed = document;
    trimmed.range.end = {9, 1};
    EXPECT_NE(ClipExportCache::entryName(trimmed, gif), name);
    ClipDocument revised = document;
    revised.revision = 1;
    EXPECT_NE(ClipExportCache::entryName(revised, gif), name);
    // The same time in another timescale is another key: the key names the stored fields.
    ClipDocument rescaled = document;
    rescaled.range.end = {600, 60};
    EXPECT_NE(ClipExportCache::entryName(rescaled, gif), name);
}

TEST_F(ClipExportCacheTests, StoredEntriesArePrivateAndFound) {
    const ClipExportCache cache(cacheFolder());
    EXPECT_EQ(cache.entry(QStringLiteral("a")), std::nullopt);
    QFile file(path("export.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a");
    file.close();
    ASSERT_TRUE(cache.store(path("export.gif"), QStringLiteral("a")));
    EXPECT_EQ(cache.entry(QStringLiteral("a")), cacheFolder() + QStringLiteral("/a"));
    struct stat folder {};
    struct stat entry {};
    ASSERT_EQ(::stat(QFile::encodeName(cacheFolder()).constData(), &folder), 0);
    ASSERT_EQ(::stat(QFile::encodeName(cacheFolder() + "/a").constData(), &entry), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(entry.st_mode & 0777, 0600u);
    EXPECT_FALSE(cache.store(path("export.gif"), QStringLiteral("a"))) << "an entry stays";

    cache.clear();
    EXPECT_FALSE(QFile::exists(cacheFolder()));
    cache.clear(); // nothing there: nothing happens
}

TEST_F(ClipExportCacheTests, SomeoneElsesFolderIsNeverUsed) {
    ASSERT_TRUE(QDir().mkpath(path("theirs")));
    ASSERT_TRUE(QFile::link(path("theirs"), cacheFolder()));
    sparseFile(path("theirs/a"), 10);
    sparseFile(path("export.mp4"), 10);
    const ClipExportCache cache(cacheFolder());
    EXPECT_FALSE(cache.store(path("export.mp4"), QStringLiteral("b")));
    EXPECT_EQ(cache.entry(QStringLiteral("a")), std::nullopt);
    cache.clear();
    EXPECT_TRUE(QFile::exists(path("theirs/a")));

    const ClipExportCache open(path("open"));
    ASSERT_TRUE(QDir().mkpath(path("open")));
    QFile::setPermissions(path("open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadOther | QFile::ExeOther);
    EXPECT_FALSE(open.store(path("export.mp4"), QStringLiteral("b")));
}

TEST_F(ClipExportCacheTests, ResultOverTheBudgetIsNotStoredAndEvictsNothing) {
    const ClipExportCache cache(cacheFolder());
    sparseFile(path("small"), mebibyte);
    ASSERT_TRUE(cache.store(path("small"), QStringLiteral("old")));
    sparseFile(path("huge"), ClipExportCache::budgetBytes + 1);
    EXPECT_TRUE(cache.store(path("huge"), QStringLiteral("huge")));
    EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files), QStringList{QStringLiteral("old")});
}

TEST_F(ClipExportCacheTests, StoringEvictsTheOldestFirstUntilTheNewEntryFits) {
    const ClipExportCache cache(cacheFolder());
    ASSERT_TRUE(QDir().mkpath(cacheFolder()));
    QFile::setPermissions(cacheFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Six entries of 10 MiB, the oldest first, without dates in file-name order.
    const QStringList names = {"e", "c", "a", "f", "b", "d"};
    for (int index = 0; index < names.size(); ++index)
        sparseFile(cacheFolder() + u'/' + names[index], 10 * mebibyte, 1'600'000'000 + index);
    sparseFile(path("new"), 10 * mebibyte);
    ASSERT_TRUE(cache.store(path("new"), QStringLiteral("n")));
    EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList{"a", "b", "c", "d", "f", "n"}));
    EXPECT_LE(folderBytes(cacheFolder()), ClipExportCache::budgetBytes);

    // A hit is the newest entry afterwards.
    ASSERT_TRUE(cache.entry(QStringLiteral("a")));
    sparseFile(path("next"), 10 * mebibyte);
    ASSERT_TRUE(cache.store(path("next"), QStringLiteral("m")));
    EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList{"a", "b", "d", "f", "m", "n"}));
}

} // namespace
} // namespace vistrel
