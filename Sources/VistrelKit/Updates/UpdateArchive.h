#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Updates/UpdateFailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace vistrel {

// One file or folder of an update, at a path relative to the installation.
struct UpdateArchiveEntry {
    QString path;
    QByteArray bytes;
    bool isFolder = false;
    bool isExecutable = false;

    bool operator==(const UpdateArchiveEntry&) const = default;
};

// The update archive: a gzip-compressed POSIX tar (ustar) of regular files and folders, laid
// out as the installation is ("bin/vistrel", "share/vistrel/…"). Read only after its
// signature has been checked, and read whole before anything is written.
namespace UpdateArchive {

inline constexpr qint64 maximumUnpackedBytes = 1024LL * 1024 * 1024;

// Every entry, checked: archiveInvalid for a damaged or truncated archive, another entry
// type, a repeated path or more than the limit unpacked; unsafePath for a link or a path that
// would leave the installation.
Result<std::vector<UpdateArchiveEntry>, UpdateFailure> read(QByteArrayView gzip);

// The entry name as a relative path of plain components ("./" and a folder's trailing "/"
// dropped), or none when it is absolute, empty, or holds "..", "." or an empty component.
std::optional<QString> containedPath(const QString& name);

} // namespace UpdateArchive

} // namespace vistrel
