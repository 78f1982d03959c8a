#include "VistrelKit/Localisation/Localizer.h"

#include "VistrelKit/Diagnostics/Logger.h"
#include "VistrelKit/Localisation/LanguagePreference.h"
#include "VistrelKit/Localisation/PlaceholderFormatter.h"

#include <QCoreApplication>
#include <QDir>
#include <QtGlobal>

#include <filesystem>
#include <system_error>

namespace vistrel {

namespace {

const QString coreBundleFolder = QStringLiteral("VistrelKit_VistrelKit.bundle");
const QString tableFileName = QStringLiteral("Localizable.json");
const QString fallbackLanguage = QStringLiteral("en");

// Found through /proc so that texts may be read before, or without, a QCoreApplication.
QString executableFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return QCoreApplication::applicationDirPath();
    return QString::fromStdString(executable.parent_path().string());
}

} // namespace

const QStringList& Localizer::availableLanguages() {
    static const QStringList languages{QStringLiteral("en"), QStringLiteral("ko")};
    return languages;
}

Localizer::Localizer(ResourceBundle bundle, const QStringList& preferredLanguages)
    : m_bundle(std::move(bundle)) {
    const QStringList localizations = m_bundle.localizations();
    m_language =
        LanguagePreference::bestMatch(preferredLanguages, localizations).value_or(fallbackLanguage);
    for (const QString& language : localizations) {
        const auto folder = m_bundle.localizationFolder(language);
        auto table =
            folder ? StringTable::load(QDir(*folder).filePath(tableFileName)) : std::nullopt;
        if (table)
            m_tables.insert(language, *std::move(table));
        else
            Logger("Localisation")
                .error("string table of \"" + language.toStdString() + "\" cannot be read");
    }
}

const Localizer& Localizer::shared() {
    static const Localizer core = openCoreBundle(coreBundleCandidates(executableFolder()),
                                                 LanguagePreference::fromEnvironment());
    return core;
}

Localizer Localizer::openCoreBundle(const QStringList& candidateFolders,
                                    const QStringList& preferredLanguages) {
    auto bundle = ResourceBundle::find(coreBundleFolder, candidateFolders);
    if (!bundle)
        qFatal("unable to find bundle named VistrelKit_VistrelKit");
    return Localizer(*std::move(bundle), preferredLanguages);
}

QStringList Localizer::coreBundleCandidates(const QString& executableFolder) {
    const QDir folder(executableFolder);
    return {folder.filePath(QStringLiteral("Resources")),
            QDir::cleanPath(folder.filePath(QStringLiteral("../share/vistrel"))), folder.path()};
}

QString Localizer::text(L10nKey key) const {
    return lookUp(key, m_language);
}

QString Localizer::text(L10nKey key, const QString& language) const {
    const QString code =
        LanguagePreference::bestMatch({language}, availableLanguages()).value_or(fallbackLanguage);
    return lookUp(key, code);
}

QString Localizer::render(L10nKey key, const QStringList& values) const {
    const QString templateText = text(key);
    if (values.size() != argumentCount(key))
        return rawValue(key);
    if (values.isEmpty())
        return templateText;
    return PlaceholderFormatter::format(templateText, values);
}

QString Localizer::lookUp(L10nKey key, const QString& language) const {
    const QString name = rawValue(key);
    const auto table = m_tables.constFind(language);
    if (table == m_tables.cend())
        return name;
    return table->text(name).value_or(name);
}

} // namespace vistrel
