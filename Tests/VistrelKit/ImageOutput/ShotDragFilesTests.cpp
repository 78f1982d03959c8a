#include "VistrelKit/ImageOutput/ShotDragFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace vistrel {
namespace {

mode_t modeOf(const QString& path) {
    struct stat status {};
    lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

void setModified(const QString& path, const QDateTime& when) {
    const utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
    utime(QFile::encodeName(path).constData(), &times);
}

TEST(ShotDragFiles, TheFolderIsPrivateAndItsFilesAreTheUsersAlone) {
    QTemporaryDir base;
    ShotDragFiles files(base.filePath("Vistrel-ShotDrags"));
    const auto item =
        files.write(QStringLiteral("a-b.png"), "png bytes", QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(item) << item.error().message().toStdString();
    EXPECT_EQ(modeOf(files.root()), 0700u);
    EXPECT_EQ(modeOf(QFileInfo(item->url.toLocalFile()).absolutePath()), 0700u);
    EXPECT_EQ(modeOf(item->url.toLocalFile()), 0600u);
    EXPECT_EQ(item->url.fileName(), QStringLiteral("a-b.png"));
    EXPECT_EQ(item->png, "png bytes");
}

TEST(ShotDragFiles, APrePlantedLinkAtTheFolderIsRefused) {
    QTemporaryDir base;
    QTemporaryDir elsewhere;
    const QString root = base.filePath("Vistrel-ShotDrags");
    ASSERT_TRUE(QFile::link(elsewhere.path(), root));
    ShotDragFiles files(root);
    EXPECT_FALSE(files.write(QStringLiteral("x.png"), "png", QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST(ShotDragFiles, TheSameShotDraggedTwiceGetsTwoFolders) {
    QTemporaryDir base;
    ShotDragFiles files(base.filePath("drags"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto first = files.write(QStringLiteral("x.png"), "1", now);
    const auto second = files.write(QStringLiteral("x.png"), "2", now);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->url, second->url);
}

TEST(ShotDragFiles, ThePurgeRemovesOnlyOldDragFolders) {
    QTemporaryDir base;
    ShotDragFiles files(base.filePath("drags"));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(2'000'000'000);
    ASSERT_TRUE(files.write(QStringLiteral("seed.png"), "x", now));
    QDir root(files.root());
    const QString young = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString old = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(root.mkdir(young) && root.mkdir(old) && root.mkdir("not-a-uuid"));
    setModified(root.filePath(young), now.addSecs(-600));
    setModified(root.filePath(old), now.addSecs(-601));
    setModified(root.filePath("not-a-uuid"), now.addSecs(-9000));
    ASSERT_TRUE(files.purge(now));
    EXPECT_TRUE(root.exists(young));
    EXPECT_FALSE(root.exists(old));
    EXPECT_TRUE(root.exists("not-a-uuid"));
}

} // namespace
} // namespace vistrel
