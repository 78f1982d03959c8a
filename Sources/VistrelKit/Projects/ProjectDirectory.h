#pragma once

#include "VistrelKit/Foundation/Descriptor.h"
#include "VistrelKit/Library/LibraryFailures.h"
#include "VistrelKit/Runtime/Result.h"

#include "VistrelKit/Foundation/Sha256.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vistrel {

// One package folder read through a descriptor it owns. Entries are opened relative to it,
// never through a symbolic link, and every size is bounded before a byte is read; limits are
// inclusive. Every refusal is ProjectPackageFailure::invalid, which never says which rule
// failed; a cancelled task throws CancellationError before each entry and each read chunk.
// Blocking: for background tasks, one task at a time.
class ProjectDirectory {
public:
    // The folder at `path`, never a link, a file or a missing item.
    static Result<ProjectDirectory, ProjectPackageFailure> open(const QString& path);
    // A sub-folder of this one, opened the same way.
    Result<ProjectDirectory, ProjectPackageFailure> directory(const QString& name) const;

    int fd() const { return m_fd.get(); }

    // The entry names in the order the folder yields them, without "." and "..". A name that is
    // not 1 to 1,023 bytes of valid UTF-8, a symbolic link, or more names than `limit` refuses
    // the listing.
    Result<QStringList, ProjectPackageFailure> names(qint64 limit) const;

    // The whole regular file, of at most `limit` bytes and exactly `expected` when given. A file
    // that grows or shrinks while it is read is refused. With a hash given, the bytes are fed
    // to it as they arrive.
    Result<QByteArray, ProjectPackageFailure> read(const QString& name, qint64 limit,
                                                   std::optional<qint64> expected = std::nullopt,
                                                   Sha256* hash = nullptr) const;

    // The size of the regular file, which is not opened.
    Result<qint64, ProjectPackageFailure> regularByteCount(const QString& name, qint64 limit) const;

    // Runs once a file was measured and before its bytes are read; tests grow or cut the file
    // there.
    void setAfterMeasuring(std::function<void(const QString& name)> hook) {
        m_afterMeasuring = std::move(hook);
    }

private:
    explicit ProjectDirectory(Descriptor fd)
        : m_fd(std::move(fd)) {}

    Descriptor m_fd;
    std::function<void(const QString&)> m_afterMeasuring;
};

} // namespace vistrel
