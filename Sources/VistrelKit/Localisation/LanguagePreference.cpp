#include "VistrelKit/Localisation/LanguagePreference.h"

namespace vistrel {

namespace {

bool namesLanguage(const QString& locale) {
    return !locale.isEmpty() && locale != u"C" && !locale.startsWith(u"C.") && locale != u"POSIX";
}

// "ko_KR.UTF-8@euro" → "ko"
QString languageCode(QStringView preference) {
    qsizetype end = 0;
    while (end < preference.size() && !QStringView(u"_.@-").contains(preference[end]))
        ++end;
    return preference.first(end).toString().toLower();
}

} // namespace

QStringList LanguagePreference::fromEnvironment(const QProcessEnvironment& environment) {
    QStringList preferences;
    for (const QString& entry : environment.value(QStringLiteral("LANGUAGE")).split(u':')) {
        if (namesLanguage(entry))
            preferences.append(entry);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString locale = environment.value(QString::fromLatin1(name));
        if (locale.isEmpty())
            continue;
        if (namesLanguage(locale))
            preferences.append(locale);
        break;
    }
    return preferences;
}

std::optional<QString> LanguagePreference::bestMatch(const QStringList& preferences,
                                                     const QStringList& available) {
    for (const QString& preference : preferences) {
        const QString code = languageCode(preference);
        for (const QString& language : available) {
            if (!code.isEmpty() && languageCode(language) == code)
                return language;
        }
    }
    return std::nullopt;
}

} // namespace vistrel
