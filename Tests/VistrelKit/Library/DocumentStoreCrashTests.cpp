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
    SCOPED_TRACE(seed.toStdString());
    QProcess supervisor;
    supervisor.start(QCoreApplication::applicationDirPath() + "/LibraryCrashSupervisor",
                     {folder.path() + "/Documents", "12", seed});
    ASSERT_TRUE(supervisor.waitForFinished(240'000));
    EXPECT_EQ(supervisor.exitCode(), 0) << supervisor.readAllStandardError().toStdString();
    EXPECT_EQ(supervisor.readAllStandardOutput(), "rounds 12 shots 3\n");
}

} // namespace
} // namespace vistrel
