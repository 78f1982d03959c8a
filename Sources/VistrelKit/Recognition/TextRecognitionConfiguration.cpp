#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Recognition/RecognitionJson.h"

#include <QHash>
#include <QSet>

namespace vistrel {

namespace {

QString normalisedLanguage(const QString& identifier) {
    return identifier.trimmed().replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
}

} // namespace

const QString& errorDescription(const TextRecognitionFailure&) {
    return L10n::textUnsupportedLanguage();
}

Result<QStringList, TextRecognitionFailure>
TextRecognitionConfiguration::supportedLanguages(const QStringList& supported) const {
    QHash<QString, QString> recogniserForm;
    for (const QString& identifier : supported) {
        const QString key = normalisedLanguage(identifier);
        if (!recogniserForm.contains(key))
            recogniserForm.insert(key, identifier);
    }
    QStringList resolved;
    QSet<QString> taken;
    for (const QString& language : languages) {
        const QString key = normalisedLanguage(language);
        const auto found = recogniserForm.constFind(key);
        if (found == recogniserForm.cend() || taken.contains(key))
            continue;
        taken.insert(key);
        resolved.append(*found);
    }
    if (resolved.isEmpty())
        return failure(TextRecognitionFailure{languages});
    return resolved;
}

Json TextRecognitionConfiguration::toJson() const {
    Json json = Json::object();
    json["languages"] = Json::array();
    for (const QString& language : languages)
        json["languages"].push_back(language.toStdString());
    json["automaticallyDetectsLanguage"] = automaticallyDetectsLanguage;
    json["usesLanguageCorrection"] = usesLanguageCorrection;
    if (region)
        json["region"] = Json(region->toJson());
    json["recognizesQRCodes"] = recognizesQRCodes;
    return json;
}

TextRecognitionConfiguration TextRecognitionConfiguration::fromJson(const Json& json) {
    TextRecognitionConfiguration configuration;
    for (const Json& language : recognition_json::requiredArray(json, "languages"))
        configuration.languages.append(QString::fromStdString(readString(language)));
    configuration.automaticallyDetectsLanguage =
        readBool(requiredField(json, "automaticallyDetectsLanguage"));
    configuration.usesLanguageCorrection = readBool(requiredField(json, "usesLanguageCorrection"));
    if (const Json* region = optionalField(json, "region"))
        configuration.region = PixelRect::fromJson(OrderedJson(*region));
    configuration.recognizesQRCodes = readBool(requiredField(json, "recognizesQRCodes"));
    return configuration;
}

} // namespace vistrel
