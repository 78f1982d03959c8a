#include "VistrelKit/Guides/GuideFixtures.h"

#include "VistrelKit/Guides/GuidePackage.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <random>

#include <csignal>

namespace vistrel {
namespace {

// The number in "Draft <n>", or -1.
long draftNumber(const GuideSnapshot& guide) {
    bool ok = false;
    const long number = guide.document().title.mid(6).toLong(&ok);
    return ok ? number : -1;
}

TEST(GuideDraftCrashTests, KilledDraftWriterLeavesTheNewOrThePreviousDraft) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QUuid id = QUuid::createUuid();
    const QString draft = folder.filePath("Draft.captureguide");
    const QString program = QCoreApplication::applicationDirPath() + "/GuideDraftCrashChild";
    std::mt19937 random(std::random_device{}());
    long next = 1;
    long lastReported = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(program, {draft, id.toString(QUuid::WithoutBraces), QString::number(next)});
        ASSERT_TRUE(child.waitForStarted());
        // Killed after one to three reported drafts, while it writes the next.
        const int reports = std::uniform_int_distribution(1, 3)(random);
        int seen = 0;
        while (seen < reports) {
            if (!child.canReadLine()) {
                ASSERT_TRUE(child.waitForReadyRead(60'000)) << "the writer stopped";
            }
            while (child.canReadLine()) {
                lastReported = child.readLine().trimmed().toLong();
                ++seen;
            }
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        while (child.canReadLine())
            lastReported = child.readLine().trimmed().toLong();

        const auto read = GuidePackage::read(QUrl::fromLocalFile(draft));
        ASSERT_TRUE(read.hasValue()) << errorDescription(read.error()).toStdString();
        const long found = draftNumber(*read);
        EXPECT_TRUE(found == lastReported || found == lastReported + 1)
            << found << " after " << lastReported;
        EXPECT_EQ(read->resources().size(), 3);
        next = lastReported + 2;
        lastReported = found;
    }
}

} // namespace
} // namespace vistrel
