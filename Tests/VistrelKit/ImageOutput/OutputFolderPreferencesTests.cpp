#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"

#include "Support/UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vistrel {
namespace {

using Failure = OutputFolderPreferences::Failure;
using Kind = OutputFolderPreferences::Status::Kind;

TEST(OutputFolderPreferences, ASelectedFolderIsStoredAsItsPathAndLeasedOnUse) {
    QTemporaryDir folder;
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    const auto preferences = OutputFolderPreferences::make(defaults);
    ASSERT_TRUE(preferences->select(QUrl::fromLocalFile(folder.path())));
    EXPECT_EQ(*defaults->data(OutputFolderPreferences::defaultsKey), folder.path().toUtf8());

    // A fresh instance reads it back.
    const auto reread = OutputFolderPreferences::make(defaults);
    auto lease = reread->acquire();
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->directoryPath(), folder.path());
    EXPECT_EQ(reread->activeLeaseCount(), 1);
    auto more = lease->retain();
    EXPECT_EQ(reread->activeLeaseCount(), 2);
    lease.reset();
    more->release();
    EXPECT_EQ(reread->activeLeaseCount(), 0);
}

TEST(OutputFolderPreferences, AFolderThatCannotBeUsedGivesItsReasonAndNoLease) {
    const struct {
        OutputFolderPreferences::DirectoryCheck check;
        Failure failure;
    } cases[] = {
        {OutputFolderPreferences::DirectoryCheck::missing, Failure::missing},
        {OutputFolderPreferences::DirectoryCheck::notDirectory, Failure::notDirectory},
        {OutputFolderPreferences::DirectoryCheck::denied, Failure::denied},
        {OutputFolderPreferences::DirectoryCheck::failed, Failure::invalid},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
        (void)defaults->set(OutputFolderPreferences::defaultsKey, QByteArray("/srv/shots"));
        const auto preferences =
            OutputFolderPreferences::make(defaults, [&](const QString&) { return c.check; });
        EXPECT_FALSE(preferences->acquire());
        EXPECT_EQ(preferences->status().kind, Kind::unavailable);
        EXPECT_EQ(preferences->status().failure, c.failure);
        EXPECT_EQ(preferences->activeLeaseCount(), 0);
        // Selecting it fails the same way and stores nothing new.
        EXPECT_EQ(preferences->select(QUrl::fromLocalFile("/srv/other")).error(), c.failure);
        EXPECT_EQ(*defaults->data(OutputFolderPreferences::defaultsKey), "/srv/shots");
    }
}

TEST(OutputFolderPreferences, TheRealCheckSeesARemovedFolder) {
    QTemporaryDir base;
    const QString path = base.filePath("out");
    ASSERT_TRUE(QDir().mkpath(path));
    const auto preferences = OutputFolderPreferences::make(UserDefaults::inMemory());
    ASSERT_TRUE(preferences->select(QUrl::fromLocalFile(path)));
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_FALSE(preferences->acquire());
    EXPECT_EQ(preferences->status().failure, Failure::missing);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(OutputFolderPreferences::checkDirectory(path),
              OutputFolderPreferences::DirectoryCheck::notDirectory);
}

TEST(OutputFolderPreferences, AReadOnlyFolderIsDeniedUntilItIsWritableAgain) {
    const testing::UnprivilegedUser user;
    ASSERT_TRUE(user.isActive());
    QTemporaryDir base;
    const QString path = base.filePath("out");
    ASSERT_TRUE(QDir().mkpath(path));
    const auto preferences = OutputFolderPreferences::make(UserDefaults::inMemory());
    ASSERT_TRUE(preferences->select(QUrl::fromLocalFile(path)));
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0555), 0);
    EXPECT_FALSE(preferences->acquire());
    EXPECT_EQ(preferences->status().failure, Failure::denied);
    EXPECT_EQ(preferences->activeLeaseCount(), 0);
    // Choosing it again is refused the same way; the folder stays the selected one.
    EXPECT_EQ(preferences->select(QUrl::fromLocalFile(path)).error(), Failure::denied);
    EXPECT_TRUE(preferences->hasSelection());

    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0755), 0);
    auto lease = preferences->acquire();
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->directoryPath(), path);
    EXPECT_EQ(preferences->status().kind, Kind::selected);
}

TEST(OutputFolderPreferences, AnUnreadableStoredValueIsUnavailableUntilCleared) {
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    (void)defaults->set(OutputFolderPreferences::defaultsKey, QStringLiteral("not data"));
    const auto preferences = OutputFolderPreferences::make(defaults);
    EXPECT_TRUE(preferences->hasSelection());
    EXPECT_EQ(preferences->status().failure, Failure::invalid);
    ASSERT_TRUE(preferences->clear());
    EXPECT_FALSE(preferences->hasSelection());
    EXPECT_EQ(preferences->status().kind, Kind::notSelected);
}

TEST(OutputFolderPreferences, ContainmentIsStrictAndResolvesLinks) {
    QTemporaryDir base;
    ASSERT_TRUE(QDir(base.path()).mkdir("shots"));
    ASSERT_TRUE(QFile::link(base.filePath("shots"), base.filePath("link")));
    const QUrl folder = QUrl::fromLocalFile(base.filePath("shots"));
    EXPECT_TRUE(OutputFolderPreferences::contains(QUrl::fromLocalFile(base.filePath("shots/a.png")),
                                                  folder));
    EXPECT_TRUE(OutputFolderPreferences::contains(QUrl::fromLocalFile(base.filePath("link/a.png")),
                                                  QUrl::fromLocalFile(base.filePath("link"))));
    EXPECT_FALSE(OutputFolderPreferences::contains(folder, folder));
    EXPECT_FALSE(OutputFolderPreferences::contains(
        QUrl::fromLocalFile(base.filePath("shots2/a.png")), folder));
}

TEST(OutputFolderPreferences, ADestinationLeaseCoversOnlyFilesInsideTheFolder) {
    QTemporaryDir base;
    const auto preferences = OutputFolderPreferences::make(UserDefaults::inMemory());
    ASSERT_TRUE(preferences->select(QUrl::fromLocalFile(base.path())));
    EXPECT_TRUE(preferences->acquire(QUrl::fromLocalFile(base.filePath("x.png"))));
    EXPECT_FALSE(preferences->acquire(QUrl::fromLocalFile("/elsewhere/x.png")));
    EXPECT_FALSE(preferences->acquire(QUrl("https://example.test/x.png")));
}

} // namespace
} // namespace vistrel
