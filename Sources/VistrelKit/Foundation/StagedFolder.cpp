#include "VistrelKit/Foundation/StagedFolder.h"

#include "VistrelKit/Foundation/Descriptor.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/FolderStream.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

// A file or folder to flush, by its path inside the staging folder.
struct FlushedItem {
    QString path;
    bool isFolder = false;
};

// Every file and folder inside the folder open at `folder`, and the folder itself;
// links and other kinds are not followed.
Result<void, FileError> collectTree(int folder, const QString& path,
                                    std::vector<FlushedItem>& items) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return failure(FileError::current(FileFailure::writeFailed, path));
    const FolderStream stream(::fdopendir(listing));
    if (!stream) {
        ::close(listing);
        return failure(FileError::current(FileFailure::writeFailed, path));
    }
    VISTREL_TRY(const QStringList names, entryNames(*stream, path));
    for (const QString& name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        const QString entryPath = path + QLatin1Char('/') + name;
        struct stat status {};
        if (::fstatat(folder, encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return failure(FileError::current(FileFailure::writeFailed, entryPath));
        if (S_ISREG(status.st_mode)) {
            items.push_back({entryPath, false});
        } else if (S_ISDIR(status.st_mode)) {
            const Descriptor child(::openat(folder, encoded.constData(),
                                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_DIRECTORY));
            if (!child.isOpen())
                return failure(FileError::current(FileFailure::writeFailed, entryPath));
            if (auto collected = collectTree(child.get(), entryPath, items); !collected)
                return collected;
        }
    }
    items.push_back({path, true});
    return {};
}

Result<void, FileError> flushItem(const FlushedItem& item) {
    const int flags =
        O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (item.isFolder ? O_DIRECTORY : O_NOCTTY);
    const Descriptor entry(::open(QFile::encodeName(item.path).constData(), flags));
    if (!entry.isOpen() || ::fsync(entry.get()) != 0)
        return failure(FileError::current(FileFailure::writeFailed, item.path));
    return {};
}

// A few flushes at a time: the file system commits flushes that wait together in one go,
// where one after another each waits for the disk on its own.
constexpr int flushingThreads = 4;

// Flushes every item, the first failure reported; all are done when it returns.
Result<void, FileError> flushItems(const std::vector<FlushedItem>& items) {
    std::atomic<std::size_t> next = 0;
    std::mutex lock;
    std::optional<FileError> failed;
    const auto work = [&] {
        for (std::size_t index = next++; index < items.size(); index = next++) {
            if (auto flushed = flushItem(items[index]); !flushed) {
                const std::lock_guard guard(lock);
                if (!failed)
                    failed = flushed.error();
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        for (int thread = 1; thread < flushingThreads; ++thread)
            threads.emplace_back(work);
        work();
    }
    if (failed)
        return failure(*failed);
    return {};
}

} // namespace

StagedFolder::Renames StagedFolder::Renames::system() {
    return {&FileIO::moveWithoutReplacing, &FileIO::exchange};
}

Result<StagedFolder, FileError> StagedFolder::make(const QString& destination,
                                                   const QString& builtName, Renames renames) {
    const QString parentPath = QFileInfo(destination).absolutePath();
    VISTREL_TRY(FolderHandle parent, FolderHandle::open(parentPath));
    QByteArray pattern = QFile::encodeName(parentPath + QStringLiteral("/.vistrel-stage-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return failure(FileError::current(FileFailure::writeFailed, parentPath));
    const QString stagingPath = QFile::decodeName(pattern);
    StagedFolder staged(std::move(parent), QFileInfo(stagingPath).fileName(),
                        stagingPath + QLatin1Char('/') + builtName,
                        QFileInfo(destination).absoluteFilePath(), std::move(renames));
    if (::mkdir(QFile::encodeName(staged.m_builtPath).constData(), 0755) != 0)
        return failure(FileError::current(FileFailure::writeFailed, staged.m_builtPath));
    return staged;
}

StagedFolder::StagedFolder(FolderHandle parent, QString stagingName, QString builtPath,
                           QString destination, Renames renames)
    : m_parent(std::move(parent))
    , m_stagingName(std::move(stagingName))
    , m_builtPath(std::move(builtPath))
    , m_destination(std::move(destination))
    , m_renames(std::move(renames)) {
}

StagedFolder::StagedFolder(StagedFolder&& other) noexcept
    : m_parent(other.m_parent)
    , m_stagingName(std::move(other.m_stagingName))
    , m_builtPath(std::move(other.m_builtPath))
    , m_destination(std::move(other.m_destination))
    , m_renames(std::move(other.m_renames))
    , m_keep(std::exchange(other.m_keep, true)) {
}

StagedFolder::~StagedFolder() {
    if (!m_keep)
        (void)m_parent.removeTree(m_stagingName);
}

Result<void, FileError> StagedFolder::flush() const {
    const Descriptor built(::open(QFile::encodeName(m_builtPath).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!built.isOpen())
        return failure(FileError::current(FileFailure::writeFailed, m_builtPath));
    std::vector<FlushedItem> items;
    if (auto collected = collectTree(built.get(), m_builtPath, items); !collected)
        return collected;
    if (auto flushed = flushItems(items); !flushed)
        return flushed;
    // The built folder's own name lives in the staging folder.
    FileIO::flushFolder(m_parent.pathOf(m_stagingName));
    return {};
}

void StagedFolder::flushParent() const {
    m_parent.flush();
}

Result<void, FileError> StagedFolder::publish() {
    if (auto moved = m_renames.moveWithoutReplacing(m_builtPath, m_destination); !moved)
        return moved;
    flushParent();
    return {};
}

Result<void, FileError> StagedFolder::replace(const QString& backup) {
    if (auto swapped = m_renames.exchange(m_builtPath, m_destination); !swapped)
        return swapped;
    // The replaced item now lies in the staging folder: from here on it must not be removed.
    m_keep = true;
    if (auto moved = m_renames.moveWithoutReplacing(m_builtPath, backup); !moved) {
        if (m_renames.exchange(m_builtPath, m_destination))
            m_keep = false;
        return moved;
    }
    m_keep = false;
    flushParent();
    return {};
}

} // namespace vistrel
