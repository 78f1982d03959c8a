#include "VistrelKit/Recognition/TextRecognitionLanguages.h"

#include "VistrelKit/Recognition/TesseractRecognitionEngine.h"

#include <QCollator>
#include <QSet>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>

namespace vistrel {

namespace {

const std::array<QString, 2> preferredOrder{QStringLiteral("ko-KR"), QStringLiteral("en-US")};

// ICU's own form takes "ko_KR" as well as "ko-KR".
icu::Locale icuLocale(QString identifier) {
    return icu::Locale(
        identifier.replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1().constData());
}

QString qString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU answers a language it cannot name with the code itself.
QString displayName(const QString& identifier, const icu::Locale& displayLocale) {
    const icu::Locale language = icuLocale(identifier);
    if (language.isBogus() || !*language.getLanguage())
        return identifier;
    icu::UnicodeString languageName;
    language.getDisplayLanguage(displayLocale, languageName);
    if (qString(languageName) == QString::fromLatin1(language.getLanguage()))
        return identifier;
    icu::UnicodeString name;
    language.getDisplayName(displayLocale, name);
    return qString(name);
}

} // namespace

TextRecognitionLanguages::TextRecognitionLanguages(const QStringList& supported,
                                                   const QLocale& locale) {
    QStringList identifiers;
    QSet<QString> seen;
    for (const QString& identifier : supported)
        if (!identifier.isEmpty() && !seen.contains(identifier)) {
            seen.insert(identifier);
            identifiers.append(identifier);
        }
    const icu::Locale displayLocale = icuLocale(locale.name());
    for (const QString& identifier : preferredOrder)
        if (seen.contains(identifier))
            preferred.push_back({identifier, displayName(identifier, displayLocale)});
    for (const QString& identifier : identifiers)
        if (std::find(preferredOrder.begin(), preferredOrder.end(), identifier) ==
            preferredOrder.end())
            remaining.push_back({identifier, displayName(identifier, displayLocale)});

    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(remaining.begin(), remaining.end(), [&](const Entry& a, const Entry& b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.identifier < b.identifier;
    });
}

Result<TextRecognitionLanguages, TextEngineFailure>
TextRecognitionLanguages::installed(const QLocale& locale) {
    return installed(locale, TesseractRecognitionEngine::shared());
}

Result<TextRecognitionLanguages, TextEngineFailure>
TextRecognitionLanguages::installed(const QLocale& locale, TextRecognitionEngine& engine) {
    VISTREL_TRY(const QStringList supported, engine.supportedRecognitionLanguages());
    return TextRecognitionLanguages(supported, locale);
}

std::vector<TextRecognitionLanguages::Entry> TextRecognitionLanguages::entries() const {
    std::vector<Entry> all = preferred;
    all.insert(all.end(), remaining.begin(), remaining.end());
    return all;
}

TextRecognitionLanguages::Resolution
TextRecognitionLanguages::resolve(const std::optional<QString>& saved) const {
    if (!saved || saved->isEmpty())
        return {};
    for (const Entry& entry : entries())
        if (entry.identifier == *saved)
            return {entry.identifier, false};
    return {std::nullopt, true};
}

} // namespace vistrel
