#include "VistrelKit/Foundation/DefaultsFileWriter.h"

#include "VistrelKit/Foundation/DefaultsFile.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vistrel {

namespace {

// Holds the settings file's lock file exclusively for as long as it lives.
class FileLock {
public:
    static Result<FileLock, FileError> acquire(const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return failure(FileError{FileFailure::writeFailed, path, errno});
        FileLock lock(fd);
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0)
            return failure(FileError{FileFailure::writeFailed, path, errno});
        return lock;
    }

    FileLock(FileLock&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)) {}
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }

private:
    explicit FileLock(int fd)
        : m_fd(fd) {}

    int m_fd;
};

} // namespace

DefaultsFileWriter::DefaultsFileWriter(QString filePath, FailureHandler onFailure)
    : m_filePath(std::move(filePath))
    , m_onFailure(std::move(onFailure)) {
}

void DefaultsFileWriter::change(const QString& key, std::optional<UserDefaultsValue> value) {
    {
        const std::lock_guard lock(m_mutex);
        m_queued.insert_or_assign(key, std::move(value));
        if (m_scheduled)
            return;
        m_scheduled = true;
    }
    // Once the runtime has shut down the pool refuses the job; the changes then wait for
    // flush(), which the owner's destruction calls at the latest.
    ThreadPool::blockingIO().core()->submit([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->writeQueued();
    });
}

Result<void, UserDefaultsError> DefaultsFileWriter::flush() {
    writeQueued();
    const std::lock_guard lock(m_mutex);
    if (m_failure)
        return failure(*m_failure);
    return {};
}

void DefaultsFileWriter::writeQueued() {
    const std::lock_guard writing(m_writing);
    Changes changes;
    {
        const std::lock_guard lock(m_mutex);
        changes = std::exchange(m_queued, {});
        m_scheduled = false;
    }
    if (changes.empty())
        return;
    const auto written = write(changes);
    bool newFailure = false;
    {
        const std::lock_guard lock(m_mutex);
        if (written) {
            m_failure.reset();
            return;
        }
        newFailure = !m_failure;
        m_failure = written.error();
        // Keeps them for the next write; a change made since is newer and stays.
        for (auto& [key, value] : changes)
            m_queued.try_emplace(key, std::move(value));
    }
    if (newFailure && m_onFailure)
        m_onFailure(written.error());
}

Result<void, UserDefaultsError> DefaultsFileWriter::write(const Changes& changes) const {
    // A missing folder makes the write fail, and that failure says more than mkpath's.
    QDir().mkpath(QFileInfo(m_filePath).path());
    const auto lock = FileLock::acquire(m_filePath + QStringLiteral(".lock"));
    if (!lock)
        return failure(UserDefaultsError{UserDefaultsFailure::writeFailed, lock.error()});

    DefaultsFile::Contents contents = DefaultsFile::load(m_filePath);
    if (contents.refusal)
        return failure(UserDefaultsError{*contents.refusal});
    for (const auto& [key, value] : changes) {
        if (value)
            contents.values.insert_or_assign(key, *value);
        else
            contents.values.erase(key);
    }
    VISTREL_TRY(const QByteArray encoded, DefaultsFile::encode(contents.values));
    if (auto written = FileIO::writeAtomically(m_filePath, encoded); !written)
        return failure(UserDefaultsError{UserDefaultsFailure::writeFailed, written.error()});
    return {};
}

} // namespace vistrel
