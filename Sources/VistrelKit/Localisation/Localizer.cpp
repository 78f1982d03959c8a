#include "VistrelKit/Localisation/Localizer.h"

#include "VistrelKit/Diagnostics/Logger.h"
#include "VistrelKit/Foundation/ShippedResources.h"
#include "VistrelKit/Localisation/LanguagePreference.h"
#include "VistrelKit/Localisation/PlaceholderFormatter.h"

#include <QDir>
#include <QtGlobal>

namespace vistrel {

namespace {

const QString coreBundleFolder = QStringLiteral("VistrelKit_VistrelKit.bundle");
const QString tableFileName = QStringLiteral("Localizable.json");
const QString fallbackLanguage = QStringLiteral("en");

} // namespace

const QStringList& Localizer::availableLanguages() {
    static const QStringList languages{QStringLiteral("en"), QStringLiteral("ko")};
    return languages;
}

Localizer::Localizer(ResourceBundle bundle, const QStringList& preferredLanguages)
    : m_bundle(std::move(bundle)) {
    m_language = LanguagePreference::bestMatch(preferredLanguages, m_bundle.localizations())
                     .value_or(fallbackLanguage);
    // Only the active table is read now: another language is rarely asked for, and a table
    // held for nothing is memory the idle application keeps.
    m_activeTable = readTable(m_language);
}

const Localizer& Localizer::shared() {
    static const Localizer core =
        openCoreBundle(ShippedResources::folders(), LanguagePreference::fromEnvironment());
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
    return ShippedResources::folders(executableFolder);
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
    const StringTable* found = table(language);
    return found ? found->text(name).value_or(name) : name;
}

const StringTable* Localizer::table(const QString& language) const {
    if (language == m_language)
        return m_activeTable ? &*m_activeTable : nullptr;
    const std::lock_guard lock(m_otherTablesLock);
    auto entry = m_otherTables.find(language);
    if (entry == m_otherTables.end())
        entry = m_otherTables.emplace(language, readTable(language)).first;
    return entry->second ? &*entry->second : nullptr;
}

std::optional<StringTable> Localizer::readTable(const QString& language) const {
    const auto folder = m_bundle.localizationFolder(language);
    if (!folder)
        return std::nullopt;
    auto table = StringTable::load(QDir(*folder).filePath(tableFileName));
    if (!table)
        Logger("Localisation")
            .error("string table of \"" + language.toStdString() + "\" cannot be read");
    return table;
}

} // namespace vistrel
