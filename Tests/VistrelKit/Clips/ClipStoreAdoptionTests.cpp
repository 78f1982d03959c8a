#include "ClipStoreFixture.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vistrel {
namespace {

using testing::clipDocumentOf;
using testing::ClipStoreFixture;
using testing::fileBytes;
using testing::sha256Of;
using testing::writeFile;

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

class ClipStoreAdoptionTests : public ClipStoreFixture {
protected:
    void SetUp() override {
        ClipStoreFixture::SetUp();
        m_staged = m_folder.path() + QStringLiteral("/staged.mp4");
        writeFile(m_staged, testing::fakeMovieBytes);
    }

    ClipSnapshot adopt(const QString& title = QStringLiteral("Recorded"),
                       bool interrupted = false) {
        return runUntilComplete(m_store->adopt(QUrl::fromLocalFile(m_staged), title, interrupted))
            .value();
    }

    ClipStore::Recovery recover() {
        return runUntilComplete(m_store->recoverPendingAdoptions()).value();
    }

    QStringList rootEntries() const {
        return QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }

    QStringList adoptionFolders() const {
        return rootEntries().filter(QRegularExpression(QStringLiteral("^\\.adopt-")));
    }

    std::vector<ClipDocument> clips() {
        return runUntilComplete(m_store->scan()).value().documents;
    }

    // Runs an adoption in a child process stopped and killed with SIGKILL after `step`.
    void adoptKilledAfter(int step) {
        const QByteArray program =
            (QCoreApplication::applicationDirPath() + "/ClipAdoptionCrashChild").toLocal8Bit();
        QByteArray rootArgument = root().toLocal8Bit();
        QByteArray stagedArgument = m_staged.toLocal8Bit();
        QByteArray stepArgument = QByteArray::number(step);
        char* arguments[] = {const_cast<char*>(program.constData()), rootArgument.data(),
                             stagedArgument.data(), stepArgument.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, program.constData(), nullptr, nullptr, arguments, environ),
                  0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the child ended with " << status;
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    QString m_staged;
};

TEST_F(ClipStoreAdoptionTests, AdoptionCopiesTheRecordingIntoANewClip) {
    const ClipSnapshot adopted = adopt(QStringLiteral("Recorded"), true);
    const ClipDocument& document = adopted.document;
    EXPECT_EQ(document.title, QStringLiteral("Recorded"));
    EXPECT_TRUE(document.interrupted);
    EXPECT_EQ(document.revision, 0u);
    EXPECT_EQ(document.createdAt, document.modifiedAt);
    EXPECT_FALSE(document.kept);
    EXPECT_FALSE(document.trashedAt);
    EXPECT_EQ(document.range.start, (ClipTime{0, 60000}));
    EXPECT_EQ(document.range.end, document.duration);
    EXPECT_EQ(document.sourceDigest, sha256Of(testing::fakeMovieBytes));
    EXPECT_EQ(adopted.sourceURL, m_store->sourceURL(document.id));
    EXPECT_EQ(fileBytes(adopted.sourceURL.toLocalFile()), testing::fakeMovieBytes);
    EXPECT_EQ(stored(document.id), document);
    EXPECT_FALSE(QFile::exists(file(document.id, ClipStore::previousManifestName)));
    EXPECT_TRUE(adoptionFolders().isEmpty());
    EXPECT_EQ(fileBytes(m_staged), testing::fakeMovieBytes);
}

TEST_F(ClipStoreAdoptionTests, AdoptingOneFileTwiceGivesTwoClipsWithOneDigest) {
    const ClipDocument first = adopt().document;
    const ClipDocument second = adopt().document;
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.sourceDigest, second.sourceDigest);
    EXPECT_EQ(clips().size(), 2u);
}

TEST_F(ClipStoreAdoptionTests, AFailedAdoptionLeavesNothingAndPassesItsErrorOn) {
    QFile::remove(m_staged);
    const auto missing =
        runUntilComplete(m_store->adopt(QUrl::fromLocalFile(m_staged), QStringLiteral("x"), false));
    EXPECT_TRUE(std::holds_alternative<FileError>(missing.error()));

    writeFile(m_staged, testing::fakeMovieBytes);
    m_store = makeStore({.adoptionInspector = testing::fixedInspector(
                             {.duration = {60000, 60000}, .pixelSize = {1, 120}})});
    const auto refused =
        runUntilComplete(m_store->adopt(QUrl::fromLocalFile(m_staged), QStringLiteral("x"), false));
    EXPECT_EQ(refused.error(), ClipWorkError(ClipFailure::invalid));
    EXPECT_TRUE(rootEntries().isEmpty());
}

TEST_F(ClipStoreAdoptionTests, CancellingDuringInspectionRemovesTheAdoptionFolder) {
    std::optional<TaskHandle<Result<ClipSnapshot, ClipWorkError>>> handle;
    m_store =
        makeStore({.adoptionInspector = [&](QUrl) -> Task<Result<ClipMediaInfo, ClipMediaError>> {
            handle->cancel();
            co_return ClipMediaInfo{.duration = {60000, 60000}, .pixelSize = {160, 120}};
        }});
    handle = spawnDetached(MainExecutor::shared(), m_store->adopt(QUrl::fromLocalFile(m_staged),
                                                                  QStringLiteral("x"), false));
    EXPECT_THROW(runUntilComplete(*handle), CancellationError);
    EXPECT_TRUE(rootEntries().isEmpty());
    EXPECT_EQ(fileBytes(m_staged), testing::fakeMovieBytes);
}

TEST_F(ClipStoreAdoptionTests, AKilledAdoptionIsCompletedOrReportedByTheNextRecovery) {
    const QString interrupted = L10n::clipInterrupted();
    const struct {
        int step;
        ClipStore::Recovery recovery;
        std::optional<QString> title; // of the one clip afterwards, if any
        bool interrupted;
    } rows[] = {
        {1, {0, 0}, std::nullopt, false},
        {2, {0, 0}, std::nullopt, false},
        {3, {0, 1}, std::nullopt, false}, // no copy: the digest fails
        {4, {1, 0}, interrupted, true},
        {8, {1, 0}, interrupted, true},
        {10, {1, 0}, interrupted, true},
        {11, {1, 0}, QStringLiteral("Recorded"), true},
        {12, {1, 0}, QStringLiteral("Recorded"), true},
        {13, {0, 0}, QStringLiteral("Recorded"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        QDir(root()).removeRecursively();
        m_store = makeStore();
        adoptKilledAfter(row.step);
        std::optional<QUuid> namedInFolder;
        if (row.step >= 11 && row.step < 13) {
            const QString folder = adoptionFolders().value(0);
            namedInFolder =
                ClipDocument::decoded(fileBytes(root() + "/" + folder + "/clip.json"))->id;
        }

        EXPECT_EQ(recover(), row.recovery);
        const std::vector<ClipDocument> found = clips();
        ASSERT_EQ(found.size(), row.title ? 1u : 0u);
        if (row.title) {
            EXPECT_EQ(found.front().title, *row.title);
            EXPECT_EQ(found.front().interrupted, row.interrupted);
            if (namedInFolder) {
                EXPECT_EQ(found.front().id, *namedInFolder);
            }
        }
        // What stays unreadable now carries our identifier and is not counted again here.
        const QString own = ClipStore::adoptionPrefix + QString::number(::getpid()) + "-";
        for (const QString& left : adoptionFolders())
            EXPECT_TRUE(left.startsWith(own)) << left.toStdString();
        EXPECT_EQ(recover(), (ClipStore::Recovery{}));
    }
}

TEST_F(ClipStoreAdoptionTests, ARecoveredRecordingTheLibraryHoldsIsRemovedUncounted) {
    adopt();
    adoptKilledAfter(10);
    EXPECT_EQ(recover(), (ClipStore::Recovery{}));
    EXPECT_EQ(clips().size(), 1u);
    EXPECT_TRUE(adoptionFolders().isEmpty());
}

TEST_F(ClipStoreAdoptionTests, FoldersOfLiveOrUnknownOwnersAreNeitherTouchedNorCounted) {
    const QString uuid = ClipStore::folderName(QUuid::createUuid());
    const QStringList folders = {
        ClipStore::adoptionPrefix + QString::number(::getpid()) + "-" + uuid,
        ClipStore::adoptionPrefix + "0-" + uuid,
        ClipStore::adoptionPrefix + "2147483648-" + uuid,
        ClipStore::adoptionPrefix + QString::number(endedProcess()),
        ClipStore::adoptionPrefix + QString::number(endedProcess()) + "-not-a-uuid",
    };
    for (const QString& name : folders) {
        ASSERT_TRUE(QDir().mkpath(root() + "/" + name));
        writeFile(root() + "/" + name + "/source.mp4", testing::fakeMovieBytes);
    }
    const QString ended = QString::number(endedProcess());
    writeFile(root() + "/" + ClipStore::adoptionPrefix + ended + "-" + uuid, "a plain file");
    const QString linked =
        ClipStore::adoptionPrefix + ended + "-" + ClipStore::folderName(QUuid::createUuid());
    ASSERT_TRUE(QFile::link(root() + "/" + folders.front(), root() + "/" + linked));
    const QStringList before = rootEntries();

    EXPECT_EQ(recover(), (ClipStore::Recovery{}));
    EXPECT_EQ(rootEntries(), before);
}

TEST_F(ClipStoreAdoptionTests, AManifestThatDisagreesWithItsCopyIsLeftAsUnreadable) {
    const struct {
        const char* name;
        QString manifest;
        QByteArray bytes;
    } cases[] = {
        {"another digest", "clip.json", clipDocumentOf("other movie").encoded().value()},
        {"a newer previous manifest", "clip.previous.json", R"({"schemaVersion":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        m_store = makeStore();
        const QString name = ClipStore::adoptionPrefix + QString::number(endedProcess()) + "-" +
                             ClipStore::folderName(QUuid::createUuid());
        ASSERT_TRUE(QDir().mkpath(root() + "/" + name));
        writeFile(root() + "/" + name + "/source.mp4", testing::fakeMovieBytes);
        writeFile(root() + "/" + name + "/" + c.manifest, c.bytes);

        EXPECT_EQ(recover(), (ClipStore::Recovery{0, 1}));
        EXPECT_TRUE(clips().empty());
        const QStringList left = adoptionFolders();
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(
            left.front().startsWith(ClipStore::adoptionPrefix + QString::number(::getpid()) + "-"));
        EXPECT_EQ(fileBytes(root() + "/" + left.front() + "/" + c.manifest), c.bytes);
    }
}

} // namespace
} // namespace vistrel
