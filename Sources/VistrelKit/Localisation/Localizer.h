#pragma once

#include "VistrelKit/Localisation/L10nKeys.h"
#include "VistrelKit/Localisation/ResourceBundle.h"
#include "VistrelKit/Localisation/StringTable.h"

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <optional>

namespace vistrel {

// The string tables of one resource bundle with the language chosen for this process. Any
// thread may read it: the active table never changes after it is made, and the other
// languages' tables are read under a lock when first asked for.
class Localizer {
public:
    // The languages a caller may ask for by code, in this order.
    static const QStringList& availableLanguages();

    // Reads the active language's table; the active language is the best match of the
    // preferences among the bundle's localisations, else "en".
    Localizer(ResourceBundle bundle, const QStringList& preferredLanguages);

    // The core bundle, found once beside the executable; without it the process stops.
    static const Localizer& shared();

    // The core bundle inside the first candidate folder that holds it, or the process stops
    // with "unable to find bundle named VistrelKit_VistrelKit".
    static Localizer openCoreBundle(const QStringList& candidateFolders,
                                    const QStringList& preferredLanguages);

    // Where the core bundle is looked for: the executable's "Resources" folder, the installed
    // data folder ("../share/vistrel"), the executable's own folder.
    static QStringList coreBundleCandidates(const QString& executableFolder);

    const ResourceBundle& bundle() const { return m_bundle; }
    const QString& language() const { return m_language; }

    // The text in the active language, or the key's name when the table has none.
    QString text(L10nKey key) const;

    // The text in the language that best matches `language` among the available ones ("en"
    // when none does), or the key's name when that table or entry is missing.
    QString text(L10nKey key, const QString& language) const;

    // The active text with its placeholders filled; the key's name when the number of values
    // is not the key's argument count. A text without values is returned unformatted.
    QString render(L10nKey key, const QStringList& values) const;

private:
    QString lookUp(L10nKey key, const QString& language) const;
    const StringTable* table(const QString& language) const;
    std::optional<StringTable> readTable(const QString& language) const;

    ResourceBundle m_bundle;
    QString m_language;
    std::optional<StringTable> m_activeTable;
    mutable std::mutex m_otherTablesLock;
    mutable std::map<QString, std::optional<StringTable>> m_otherTables; // stable entries
};

} // namespace vistrel
