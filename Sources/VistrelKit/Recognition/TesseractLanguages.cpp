#include "VistrelKit/Recognition/TesseractLanguages.h"

#include <QDir>

#include <array>
#include <utility>

namespace vistrel::TesseractLanguages {

namespace {

struct LanguagePair {
    const char* code;
    const char* identifier;
};

constexpr std::array languagePairs{
    LanguagePair{"eng", "en-US"},       LanguagePair{"kor", "ko-KR"},
    LanguagePair{"jpn", "ja-JP"},       LanguagePair{"chi_sim", "zh-Hans"},
    LanguagePair{"chi_tra", "zh-Hant"}, LanguagePair{"deu", "de-DE"},
    LanguagePair{"fra", "fr-FR"},       LanguagePair{"spa", "es-ES"},
    LanguagePair{"ita", "it-IT"},       LanguagePair{"por", "pt-BR"},
    LanguagePair{"nld", "nl-NL"},       LanguagePair{"rus", "ru-RU"},
    LanguagePair{"ukr", "uk-UA"},       LanguagePair{"pol", "pl-PL"},
    LanguagePair{"ces", "cs-CZ"},       LanguagePair{"swe", "sv-SE"},
    LanguagePair{"dan", "da-DK"},       LanguagePair{"nor", "nb-NO"},
    LanguagePair{"fin", "fi-FI"},       LanguagePair{"tur", "tr-TR"},
    LanguagePair{"ell", "el-GR"},       LanguagePair{"heb", "he-IL"},
    LanguagePair{"ara", "ar-SA"},       LanguagePair{"hin", "hi-IN"},
    LanguagePair{"tha", "th-TH"},       LanguagePair{"vie", "vi-VN"},
    LanguagePair{"ind", "id-ID"},       LanguagePair{"msa", "ms-MY"},
    LanguagePair{"hun", "hu-HU"},       LanguagePair{"ron", "ro-RO"},
};

const QString orientationData = QStringLiteral("osd");

} // namespace

QString dataFolder() {
    const QString configured = qEnvironmentVariable("TESSDATA_PREFIX");
    return configured.isEmpty() ? QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
                                : configured;
}

QStringList installed(const QString& folder) {
    QStringList languages;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString name = file.chopped(int(qstrlen(".traineddata")));
        if (!name.isEmpty() && name != orientationData)
            languages.append(identifier(name));
    }
    return languages;
}

QString identifier(const QString& code) {
    for (const LanguagePair& pair : languagePairs)
        if (code == QLatin1String(pair.code))
            return QString::fromLatin1(pair.identifier);
    return code;
}

QString code(const QString& identifier) {
    for (const LanguagePair& pair : languagePairs)
        if (identifier == QLatin1String(pair.identifier))
            return QString::fromLatin1(pair.code);
    return identifier;
}

} // namespace vistrel::TesseractLanguages
