#include "VistrelKit/Library/LibrarySourceReceipt.h"

#include <QFile>

#include <sys/stat.h>

namespace vistrel {

Result<LibrarySourceReceipt, DocumentFailure> LibrarySourceReceipt::make(const QString& path,
                                                                         const QString& digest) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > maximumBytes)
        return failure(DocumentFailure::invalid);
    return LibrarySourceReceipt{.device = std::uint64_t(std::int64_t(status.st_dev)),
                                .inode = std::uint64_t(status.st_ino),
                                .size = std::int64_t(status.st_size),
                                .modified = std::int64_t(status.st_mtim.tv_sec),
                                .nanos = std::int64_t(status.st_mtim.tv_nsec),
                                .changed = std::int64_t(status.st_ctim.tv_sec),
                                .changeNanos = std::int64_t(status.st_ctim.tv_nsec),
                                .digest = digest};
}

} // namespace vistrel
