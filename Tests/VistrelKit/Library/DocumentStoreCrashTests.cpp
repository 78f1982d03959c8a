#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace vistrel {
namespace {

// The supervisor kills checkpoint writers at random points, many rounds over one library, and
// after each kill reads back every shot reported stored.
TEST(DocumentStoreCrashTests, ShotsStoredBeforeAKillStillRead) {
    QTemporaryDir folder;
    const QString seed = QString::number(std::random_device()());
    // Run again with: LibraryCrashSupervisor <empty folder>/Documents 12 <seed>
    SCOPED_TRACE("seed " + seed.toStdString());
    QProcess supervisor;
    supervisor.start(QCoreApplication::applicationDirPath() + "/LibraryCrashSupervisor",
                     {folder.path() + "/Documents", "12", seed});
    const bool finished = supervisor.waitForFinished(240'000);
    const std::string errors = supervisor.readAllStandardError().toStdString();
    ASSERT_TRUE(finished) << errors;
    EXPECT_EQ(supervisor.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(supervisor.exitCode(), 0) << errors;
    EXPECT_EQ(supervisor.readAllStandardOutput(), "rounds 12 shots 3\n");
}

} // namespace
} // namespace vistrel
