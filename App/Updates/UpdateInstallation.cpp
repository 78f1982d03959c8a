#include "App/Updates/UpdateInstallation.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/ShippedResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace vistrel {

namespace {

const QString programPath = QStringLiteral("bin/vistrel");

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString within(const QString& folder, const QString& path) {
    return folder + QLatin1Char('/') + path;
}

bool makeParent(const QString& path) {
    return QDir().mkpath(QFileInfo(path).path());
}

Result<void, UpdateFailure> writeStaged(const QString& folder, const UpdateArchiveEntry& entry) {
    const QString path = within(folder, entry.path);
    if (entry.isFolder)
        return QDir().mkpath(path) ? Result<void, UpdateFailure>()
                                   : failure(UpdateFailure::installFailed);
    if (!makeParent(path) || !FileIO::writeNew(path, entry.bytes))
        return failure(UpdateFailure::installFailed);
    const auto permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther |
        (entry.isExecutable ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                            : QFile::Permissions());
    if (!QFile::setPermissions(path, permissions) || !FileIO::flushFile(path))
        return failure(UpdateFailure::installFailed);
    return {};
}

} // namespace

UpdateInstallation::UpdateInstallation(QString root, QString packageRecords)
    : m_root(QDir::cleanPath(std::move(root)))
    , m_packageRecords(std::move(packageRecords)) {
}

UpdateInstallation UpdateInstallation::running() {
    return UpdateInstallation(QDir(ShippedResources::executableFolder()).filePath(".."),
                              QStringLiteral("/var/lib/dpkg/info"));
}

QString UpdateInstallation::program() const {
    return within(m_root, programPath);
}

bool UpdateInstallation::isUserWritable() const {
    const QFileInfo program(this->program());
    if (!program.isFile() || !QFileInfo(within(m_root, QStringLiteral("share/vistrel"))).isDir())
        return false;
    return writable(m_root) && writable(program.path()) && writable(program.filePath()) &&
           !isPackaged();
}

bool UpdateInstallation::isPackaged() const {
    // dpkg lists every file of a package, one absolute path a line.
    const QDir records(m_packageRecords);
    const QString program = QFileInfo(this->program()).canonicalFilePath();
    for (const QString& name : records.entryList({QStringLiteral("*.list")}, QDir::Files)) {
        QFile list(records.filePath(name));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        while (!list.atEnd()) {
            if (QString::fromUtf8(list.readLine()).trimmed() == program)
                return true;
        }
    }
    return false;
}

Result<UpdateInstallation::Staged, UpdateFailure>
UpdateInstallation::stage(std::vector<UpdateArchiveEntry> entries) const {
    const auto carriesProgram = std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.path == programPath && !e.isFolder && e.isExecutable;
    });
    if (!carriesProgram)
        return failure(UpdateFailure::archiveInvalid);
    QTemporaryDir folder(within(m_root, QStringLiteral(".vistrel-update-XXXXXX")));
    if (!folder.isValid())
        return failure(UpdateFailure::installFailed);
    for (const UpdateArchiveEntry& entry : entries) {
        if (const auto written = writeStaged(within(folder.path(), QStringLiteral("new")), entry);
            !written)
            return failure(written.error());
    }
    folder.setAutoRemove(false);
    return Staged{folder.path(), std::move(entries)};
}

Result<void, UpdateFailure> UpdateInstallation::install(const Staged& staged) const {
    struct Move {
        QString from;
        QString to;
    };
    std::vector<Move> done;
    const auto move = [&](const QString& from, const QString& to) {
        if (!makeParent(to) || !FileIO::moveReplacing(from, to))
            return false;
        done.push_back({from, to});
        return true;
    };
    bool installed = true;
    for (const UpdateArchiveEntry& entry : staged.entries) {
        const QString target = within(m_root, entry.path);
        const QFileInfo existing(target);
        if (entry.isFolder) {
            installed = (existing.isDir() && !existing.isSymLink()) || QDir().mkpath(target);
        } else if (existing.isDir() && !existing.isSymLink()) {
            installed = false;
        } else {
            installed =
                (!existing.exists() && !existing.isSymLink()) ||
                move(target, within(within(staged.folder, QStringLiteral("old")), entry.path));
            installed =
                installed &&
                move(within(within(staged.folder, QStringLiteral("new")), entry.path), target);
        }
        if (!installed)
            break;
    }
    if (!installed) {
        for (auto step = done.rbegin(); step != done.rend(); ++step)
            (void)FileIO::moveReplacing(step->to, step->from);
    }
    FileIO::flushFolder(QFileInfo(program()).path());
    discard(staged);
    return installed ? Result<void, UpdateFailure>() : failure(UpdateFailure::installFailed);
}

void UpdateInstallation::discard(const Staged& staged) const {
    QDir(staged.folder).removeRecursively();
}

} // namespace vistrel
