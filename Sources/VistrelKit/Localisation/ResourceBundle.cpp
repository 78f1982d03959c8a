#include "VistrelKit/Localisation/ResourceBundle.h"

#include <QDir>
#include <QFileInfo>

namespace vistrel {

namespace {

const QString localizationSuffix = QStringLiteral(".lproj");

} // namespace

ResourceBundle::ResourceBundle(QString path)
    : m_path(std::move(path)) {
}

std::optional<ResourceBundle> ResourceBundle::find(const QString& bundleFolderName,
                                                   const QStringList& candidateFolders) {
    for (const QString& folder : candidateFolders) {
        if (!QFileInfo(folder).isDir())
            continue;
        if (auto bundle = open(QDir(folder).filePath(bundleFolderName)))
            return bundle;
    }
    return std::nullopt;
}

std::optional<ResourceBundle> ResourceBundle::open(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir())
        return std::nullopt;
    return ResourceBundle(info.absoluteFilePath());
}

QStringList ResourceBundle::localizations() const {
    QStringList languages;
    // Matched by hand: a name filter would compile a regular expression, and with it load the
    // expression engine, on every start.
    const auto folders = QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
        if (folder.size() > localizationSuffix.size() &&
            folder.endsWith(localizationSuffix, Qt::CaseInsensitive))
            languages.append(folder.chopped(localizationSuffix.size()));
    }
    return languages;
}

std::optional<QString> ResourceBundle::localizationFolder(QStringView language) const {
    const QString folder = QDir(m_path).filePath(language.toString() + localizationSuffix);
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

} // namespace vistrel
