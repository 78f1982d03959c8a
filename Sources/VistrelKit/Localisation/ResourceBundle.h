#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace vistrel {

// A folder of shipped data with one "<language>.lproj" folder per localisation.
class ResourceBundle {
public:
    // The bundle folder `bundleFolderName` inside the first candidate folder that holds one;
    // candidates that do not exist are skipped.
    static std::optional<ResourceBundle> find(const QString& bundleFolderName,
                                              const QStringList& candidateFolders);

    // The folder as a bundle when it is a folder.
    static std::optional<ResourceBundle> open(const QString& path);

    const QString& path() const { return m_path; }

    // The language codes of the localisation folders, sorted.
    QStringList localizations() const;

    // The localisation folder of the language, when the bundle has one.
    std::optional<QString> localizationFolder(QStringView language) const;

private:
    explicit ResourceBundle(QString path);

    QString m_path;
};

} // namespace vistrel
