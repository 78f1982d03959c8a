#include "VistrelKit/Foundation/ShippedResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace vistrel::ShippedResources {

QString executableFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return QCoreApplication::applicationDirPath();
    return QString::fromStdString(executable.parent_path().string());
}

QStringList folders(const QString& executableFolder) {
    const QDir folder(executableFolder);
    return {folder.filePath(QStringLiteral("Resources")),
            QDir::cleanPath(folder.filePath(QStringLiteral("../share/vistrel"))), folder.path()};
}

std::optional<QString> file(const QString& name) {
    for (const QString& folder : folders()) {
        const QFileInfo candidate(QDir(folder).filePath(name));
        if (candidate.isFile() && candidate.isReadable())
            return candidate.filePath();
    }
    return std::nullopt;
}

QString module(const QString& fileName, const QString& executableFolder) {
    const QDir folder(executableFolder);
    const QString beside = folder.filePath(fileName);
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral("../lib/vistrel/") + fileName));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed))
        return installed;
    return beside;
}

} // namespace vistrel::ShippedResources
