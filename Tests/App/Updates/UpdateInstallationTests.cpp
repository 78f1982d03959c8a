#include "App/Updates/UpdateInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Prefix {
    QTemporaryDir folder;
    QTemporaryDir records;
    UpdateInstallation installation{folder.path(), records.path()};

    Prefix() {
        QDir().mkpath(folder.filePath("bin"));
        QDir().mkpath(folder.filePath("share/vistrel"));
        QFile program(folder.filePath("bin/vistrel"));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("old");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

const std::vector<UpdateArchiveEntry> updateEntries{
    {"bin/vistrel", "new", false, true}, {"share/vistrel/notes.txt", "notes", false, false}};

} // namespace

TEST(UpdateInstallationTests, OnlyTheUsersOwnPrefixIsWritable) {
    Prefix prefix;
    EXPECT_TRUE(prefix.installation.isUserWritable());
    // A build folder, without the shared data beside the program.
    QDir(prefix.folder.filePath("share")).removeRecursively();
    EXPECT_FALSE(prefix.installation.isUserWritable());
    QDir().mkpath(prefix.folder.filePath("share/vistrel"));
    QFile list(prefix.records.filePath("vistrel.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(QFileInfo(prefix.installation.program()).canonicalFilePath().toUtf8() + "\n");
    list.close();
    EXPECT_FALSE(prefix.installation.isUserWritable());
}

TEST(UpdateInstallationTests, StagingLeavesTheInstallationAsItWas) {
    Prefix prefix;
    auto staged = prefix.installation.stage(updateEntries);
    ASSERT_TRUE(staged);
    EXPECT_EQ(contentOf(prefix.installation.program()), "old");
    EXPECT_FALSE(QFileInfo::exists(prefix.folder.filePath("share/vistrel/notes.txt")));
    prefix.installation.discard(*staged);
    EXPECT_FALSE(QFileInfo::exists(staged->folder));
    // An archive without the program cannot be relaunched into.
    EXPECT_EQ(prefix.installation.stage({updateEntries[1]}).error(), UpdateFailure::archiveInvalid);
}

TEST(UpdateInstallationTests, AFailedInstallPutsEveryFileBack) {
    Prefix prefix;
    auto staged = prefix.installation.stage(updateEntries);
    ASSERT_TRUE(staged);
    // A folder where the updateEntries brings a file: the second move fails after the first.
    QDir().mkpath(prefix.folder.filePath("share/vistrel/notes.txt"));
    EXPECT_EQ(prefix.installation.install(*staged).error(), UpdateFailure::installFailed);
    EXPECT_EQ(contentOf(prefix.installation.program()), "old");
    EXPECT_FALSE(QFileInfo::exists(staged->folder));

    QDir(prefix.folder.filePath("share/vistrel/notes.txt")).removeRecursively();
    staged = prefix.installation.stage(updateEntries);
    ASSERT_TRUE(staged);
    ASSERT_TRUE(prefix.installation.install(*staged));
    EXPECT_EQ(contentOf(prefix.installation.program()), "new");
    EXPECT_TRUE(QFileInfo(prefix.installation.program()).isExecutable());
    EXPECT_EQ(contentOf(prefix.folder.filePath("share/vistrel/notes.txt")), "notes");
}
