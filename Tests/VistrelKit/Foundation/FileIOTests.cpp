#include "VistrelKit/Foundation/FileIO.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <stop_token>

#include <cstddef>
#include <functional>
#include <iterator>
#include <thread>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace vistrel {
namespace {

class FileIOTest : public testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    QByteArray contents(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString makeFifo(const QString& name) const {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
        return path(name);
    }

    QTemporaryDir temporary;
    QDir folder{temporary.path()};
};

TEST_F(FileIOTest, BoundedReadReturnsTheWholeFile) {
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'x'); // several chunks and a remainder
    writeFile("big", bytes);
    writeFile("empty", {});

    EXPECT_EQ(FileIO::readBounded(path("big"), bytes.size()).valueOr(QByteArray()), bytes);
    const auto empty = FileIO::readBounded(path("empty"), 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(FileIOTest, ReadsRefuseWhatIsNotTheExpectedRegularFile) {
    writeFile("target", "12345");
    QFile::link(path("target"), path("link"));
    makeFifo("fifo");
    folder.mkdir("folder");

    const struct {
        const char* name;
        qint64 maximumBytes;
        FileIO::SymbolicLink link;
        FileFailure failure;
        int code;
    } cases[] = {
        {"missing", 10, FileIO::SymbolicLink::refused, FileFailure::cannotOpen, ENOENT},
        {"link", 10, FileIO::SymbolicLink::refused, FileFailure::cannotOpen, ELOOP},
        // Non-blocking open: a pipe without a writer is refused at once, links followed or not.
        {"fifo", 10, FileIO::SymbolicLink::refused, FileFailure::notRegularFile, 0},
        {"fifo", 10, FileIO::SymbolicLink::followed, FileFailure::notRegularFile, 0},
        {"folder", 10, FileIO::SymbolicLink::refused, FileFailure::notRegularFile, 0},
        {"target", 4, FileIO::SymbolicLink::refused, FileFailure::unexpectedSize, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = FileIO::readBounded(path(c.name), c.maximumBytes, c.link);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), (FileError{c.failure, path(c.name), c.code}));
    }
}

TEST_F(FileIOTest, BoundedReadFollowsALinkOnlyWhenAsked) {
    writeFile("target", "12345");
    QFile::link(path("target"), path("link"));

    EXPECT_EQ(
        FileIO::readBounded(path("link"), 10, FileIO::SymbolicLink::followed).valueOr(QByteArray()),
        QByteArray("12345"));
}

TEST_F(FileIOTest, ExactReadRefusesAnyOtherLength) {
    writeFile("five", "12345");

    EXPECT_EQ(FileIO::readExactly(path("five"), 5).valueOr(QByteArray()), QByteArray("12345"));
    for (const qint64 expected : {4, 6}) {
        SCOPED_TRACE(expected);
        const auto read = FileIO::readExactly(path("five"), expected);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().failure, FileFailure::unexpectedSize);
    }
}

TEST_F(FileIOTest, ReadRefusesAFileLongerThanItsReportedSize) {
    // Files under /proc report a size of 0 and still hold bytes: the same as a file that grew
    // between the size check and the read.
    const auto read = FileIO::readBounded("/proc/self/status", 1024);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().failure, FileFailure::changedWhileReading);
}

// Runs the scope as a task that has been cancelled.
class CancelledScope {
public:
    CancelledScope()
        : m_previous(detail::currentCancellation()) {
        m_source.request_stop();
        detail::setCurrentCancellation(&m_token);
    }
    ~CancelledScope() { detail::setCurrentCancellation(m_previous); }

private:
    std::stop_source m_source;
    std::stop_token m_token = m_source.get_token();
    const std::stop_token* m_previous;
};

TEST_F(FileIOTest, ACancelledTaskStopsTheRead) {
    writeFile("file", "bytes");

    const CancelledScope cancelled;
    EXPECT_THROW((void)FileIO::readBounded(path("file"), 10), CancellationError);
    EXPECT_THROW((void)FileIO::readExactly(path("file"), 5), CancellationError);
}

TEST_F(FileIOTest, AtomicWriteCreatesAndReplacesWithNothingLeftBehind) {
    ASSERT_TRUE(FileIO::writeAtomically(path("file"), "first"));
    EXPECT_EQ(contents("file"), "first");
    ASSERT_TRUE(FileIO::writeAtomically(path("file"), "second, longer"));
    EXPECT_EQ(contents("file"), "second, longer");
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"file"});
}

mode_t permissionsOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

TEST_F(FileIOTest, AtomicWriteReplacesTheLinkedFileAndKeepsLinkAndPermissions) {
    folder.mkdir("real");
    writeFile("real/settings", "old");
    ::chmod(QFile::encodeName(path("real/settings")).constData(), 0600);
    QFile::link("real/settings", path("relative")); // relative to the link's folder
    QFile::link(path("relative"), path("chain"));
    QFile::link(path("real/absent"), path("dangling"));

    for (const char* name : {"relative", "chain"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(FileIO::writeAtomically(path(name), name));
        EXPECT_TRUE(QFileInfo(path(name)).isSymLink());
        EXPECT_EQ(contents("real/settings"), name);
        EXPECT_EQ(permissionsOf(path("real/settings")), 0600u);
    }
    ASSERT_TRUE(FileIO::writeAtomically(path("dangling"), "created"));
    EXPECT_TRUE(QFileInfo(path("dangling")).isSymLink());
    EXPECT_EQ(contents("real/absent"), "created");
    EXPECT_EQ(QDir(path("real")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"absent", "settings"}));
}

TEST_F(FileIOTest, AtomicWriteKeepsTheReplacedFilesPermissions) {
    for (const mode_t mode : {0600, 0640, 0604}) {
        SCOPED_TRACE(mode);
        writeFile("file", "old");
        ::chmod(QFile::encodeName(path("file")).constData(), mode);
        ASSERT_TRUE(FileIO::writeAtomically(path("file"), "new"));
        EXPECT_EQ(permissionsOf(path("file")), mode);
    }
}

TEST_F(FileIOTest, AtomicWriteTakesTheLongestFileName) {
    const QString longest(255, QLatin1Char('n'));
    ASSERT_TRUE(FileIO::writeAtomically(path(longest), "first"));
    ASSERT_TRUE(FileIO::writeAtomically(path(longest), "second"));
    EXPECT_EQ(contents(longest), "second");
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{longest});
}

TEST_F(FileIOTest, AtomicWriteGivesANewFileTheUsualPermissions) {
    const mode_t previous = ::umask(022);
    const auto written = FileIO::writeAtomically(path("file"), "bytes");
    ::umask(previous);
    ASSERT_TRUE(written);

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("file")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

// Limits the size of files this process may write, so that a write stops half-way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST_F(FileIOTest, AtomicWriteInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    writeFile("file", "old content");
    const QByteArray large(128 * 1024, 'n');

    std::optional<Result<void, FileError>> written;
    {
        const FileSizeLimit limit(64 * 1024);
        written = FileIO::writeAtomically(path("file"), large);
    }

    ASSERT_FALSE(*written);
    EXPECT_EQ(written->error(), (FileError{FileFailure::writeFailed, path("file"), EFBIG}));
    EXPECT_EQ(contents("file"), "old content");
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"file"});
}

TEST_F(FileIOTest, AtomicWriteIntoAMissingFolderFails) {
    const auto written = FileIO::writeAtomically(path("missing/file"), "bytes");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), (FileError{FileFailure::writeFailed, path("missing/file"), ENOENT}));
}

TEST_F(FileIOTest, NewFileWriteRefusesAnythingAtThePath) {
    writeFile("existing", "kept");
    QFile::link(path("nowhere"), path("dangling"));

    ASSERT_TRUE(FileIO::writeNew(path("new"), "bytes"));
    EXPECT_EQ(contents("new"), "bytes");
    for (const char* name : {"existing", "dangling"}) {
        SCOPED_TRACE(name);
        const auto written = FileIO::writeNew(path(name), "other");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, EEXIST);
    }
    EXPECT_EQ(contents("existing"), "kept");
    EXPECT_FALSE(QFile::exists(path("nowhere")));
}

TEST_F(FileIOTest, MoveWithoutReplacingMovesFilesAndFolders) {
    writeFile("file", "bytes");
    folder.mkpath("folder/inner");

    ASSERT_TRUE(FileIO::moveWithoutReplacing(path("file"), path("moved")));
    ASSERT_TRUE(FileIO::moveWithoutReplacing(path("folder"), path("movedFolder")));
    EXPECT_EQ(contents("moved"), "bytes");
    EXPECT_TRUE(QFileInfo(path("movedFolder/inner")).isDir());
    EXPECT_FALSE(QFile::exists(path("file")));
    EXPECT_FALSE(QFile::exists(path("folder")));
}

TEST_F(FileIOTest, MoveWithoutReplacingRefusesAnExistingTarget) {
    writeFile("source", "source");
    writeFile("file", "target");
    folder.mkdir("emptyFolder"); // a plain rename of a folder would replace it
    folder.mkdir("sourceFolder");

    const struct {
        const char* source;
        const char* target;
    } cases[] = {{"source", "file"}, {"sourceFolder", "emptyFolder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto moved = FileIO::moveWithoutReplacing(path(c.source), path(c.target));
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error(), (FileError{FileFailure::moveFailed, path(c.target), EEXIST}));
        EXPECT_TRUE(QFile::exists(path(c.source)));
    }
    EXPECT_EQ(contents("file"), "target");
}

// Runs `work` on a thread of its own on which renameat2 fails with `code`, as it does on file
// systems without RENAME_NOREPLACE; the filter ends with the thread.
void withoutRenameNoReplace(int code, const std::function<void()>& work) {
    std::thread confined([&] {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (code & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog program{std::size(filter), filter};
        ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
        ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
        work();
    });
    confined.join();
}

TEST_F(FileIOTest, MoveWithoutReplacingFallsBackToALinkWhereTheFlagIsUnknown) {
    for (const int code : {EINVAL, ENOSYS, ENOTSUP}) {
        SCOPED_TRACE(code);
        writeFile("source", "bytes");
        writeFile("occupied", "kept");
        folder.mkdir("folder");
        withoutRenameNoReplace(code, [&] {
            ASSERT_TRUE(FileIO::moveWithoutReplacing(path("source"), path("moved")));
            EXPECT_EQ(FileIO::moveWithoutReplacing(path("moved"), path("occupied")).error(),
                      (FileError{FileFailure::moveFailed, path("occupied"), EEXIST}));
            EXPECT_EQ(FileIO::moveWithoutReplacing(path("folder"), path("other")).error(),
                      (FileError{FileFailure::folderMoveUnsupported, path("other"), 0}));
        });
        EXPECT_FALSE(QFile::exists(path("source")));
        EXPECT_EQ(contents("moved"), "bytes");
        EXPECT_EQ(contents("occupied"), "kept");
        EXPECT_TRUE(QFileInfo(path("folder")).isDir());
        EXPECT_FALSE(QFile::exists(path("other")));
        ASSERT_TRUE(FileIO::removeFile(path("moved")));
    }
}

TEST_F(FileIOTest, RemoveFileReportsAMissingFile) {
    writeFile("file", "bytes");

    EXPECT_TRUE(FileIO::removeFile(path("file")));
    EXPECT_FALSE(QFile::exists(path("file")));
    const auto again = FileIO::removeFile(path("file"));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), (FileError{FileFailure::removeFailed, path("file"), ENOENT}));
}

} // namespace
} // namespace vistrel
