#include "App/Shot/LibraryShotStore.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vistrel {
namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A process identifier that no process has any more.
pid_t endedProcess() {
    pid_t pid = 0;
    char program[] = "/bin/true";
    char* arguments[] = {program, nullptr};
    EXPECT_EQ(::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ), 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// The storage pass over the real stores: the first one of a launch recovers what a killed
// adoption left, and every pass keeps shots, clips and staged recordings under one limit.
TEST(LibraryShotStore, StoragePassesCoverClipsAndStagedRecordings) {
    QTemporaryDir folder;
    const QString library = folder.filePath(QStringLiteral("Vistrel"));
    ClipStoreOptions options;
    options.trashMover = [](const QString&) -> Result<void, FileError> { return {}; };
    options.adoptionInspector = [](QUrl) -> Task<Result<ClipMediaInfo, ClipMediaError>> {
        co_return ClipMediaInfo{.duration = {60000, 60000}, .pixelSize = {160, 120}};
    };
    const auto clips = ClipStore::make(library + "/Clips", options).value();
    const auto shots = DocumentStore::make(library + "/Documents").value();

    const QString staged = folder.filePath(QStringLiteral("staged.mp4"));
    writeBytes(staged, "a recording");
    ClipDocument old =
        runUntilComplete(clips->adopt(QUrl::fromLocalFile(staged), "Old", false)).value().document;
    old.modifiedAt = old.modifiedAt.addDays(-30);
    ASSERT_TRUE(runUntilComplete(clips->checkpoint(old)).hasValue());
    const QString abandoned = library + "/Clips/.adopt-" + QString::number(endedProcess()) + "-" +
                              ClipStore::folderName(QUuid::createUuid());
    ASSERT_TRUE(QDir().mkpath(abandoned));
    writeBytes(abandoned + "/source.mp4", "another recording");
    ASSERT_TRUE(QDir().mkpath(library + "/ClipStaging"));
    writeBytes(library + "/ClipStaging/pending.mp4", QByteArray(1000, 'x'));

    LibraryShotStore store(shots, clips, library + "/ClipStaging");
    const StorageReport report = runUntilComplete(store.maintain({}, 7, 1'073'741'824));

    EXPECT_EQ(report.movedToTrash, 1);
    EXPECT_TRUE(runUntilComplete(clips->metadata(old.id))->trashedAt);
    EXPECT_EQ(report.bytes, runUntilComplete(clips->storageBytes()).value() +
                                runUntilComplete(shots->storageBytes()).value() + 1000);
    const auto scanned = runUntilComplete(clips->scan()).value();
    ASSERT_EQ(scanned.documents.size(), 2u);
    EXPECT_TRUE(std::any_of(scanned.documents.begin(), scanned.documents.end(),
                            [](const ClipDocument& clip) {
                                return clip.title == L10n::clipInterrupted() && clip.interrupted;
                            }));
    EXPECT_FALSE(QDir(abandoned).exists());
}

} // namespace
} // namespace vistrel
