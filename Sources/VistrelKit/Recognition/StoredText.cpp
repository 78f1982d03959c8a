#include "VistrelKit/Recognition/StoredText.h"

#include "VistrelKit/Foundation/Json.h"

#include <QCryptographicHash>

namespace vistrel {

namespace {

Json rectJson(const PixelRect& rect) {
    return Json(rect.toJson());
}

PixelRect rectOf(const Json& json) {
    return PixelRect::fromJson(OrderedJson(json));
}

QString stringOf(const Json& json) {
    return QString::fromStdString(readString(json));
}

bool isLowerHexDigest(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar character : text)
        if (!(character.isDigit() || (character >= u'a' && character <= u'f')))
            return false;
    return true;
}

} // namespace

Json TextRecognitionConfiguration::toJson() const {
    Json json = Json::object();
    json["languages"] = Json::array();
    for (const QString& language : languages)
        json["languages"].push_back(language.toStdString());
    json["automaticLanguageDetection"] = automaticLanguageDetection;
    json["languageCorrection"] = languageCorrection;
    if (region)
        json["region"] = rectJson(*region);
    json["recognizesQRCodes"] = recognizesQRCodes;
    return json;
}

TextRecognitionConfiguration TextRecognitionConfiguration::fromJson(const Json& json) {
    TextRecognitionConfiguration configuration;
    for (const Json& language : requiredField(json, "languages"))
        configuration.languages.append(stringOf(language));
    configuration.automaticLanguageDetection =
        readBool(requiredField(json, "automaticLanguageDetection"));
    configuration.languageCorrection = readBool(requiredField(json, "languageCorrection"));
    if (const Json* region = optionalField(json, "region"))
        configuration.region = rectOf(*region);
    configuration.recognizesQRCodes = readBool(requiredField(json, "recognizesQRCodes"));
    return configuration;
}

Json RecognizedCode::toJson() const {
    return {{"value", value.toStdString()},
            {"outputBounds", rectJson(outputBounds)},
            {"sourceBounds", rectJson(sourceBounds)}};
}

RecognizedCode RecognizedCode::fromJson(const Json& json) {
    return {stringOf(requiredField(json, "value")), rectOf(requiredField(json, "outputBounds")),
            rectOf(requiredField(json, "sourceBounds"))};
}

Result<StoredTextIdentity, std::variant<DocumentFailure, ImageFailure, JsonError>>
StoredTextIdentity::make(const RenderSnapshot& snapshot,
                         const TextRecognitionConfiguration& configuration) {
    const ShotDocument& document = snapshot.document();
    if (auto valid = document.validated(); !valid)
        return std::visit(
            [](auto error) {
                return failure(std::variant<DocumentFailure, ImageFailure, JsonError>(error));
            },
            valid.error());
    VISTREL_TRY(QString sourceDigest, snapshot.asset()->stableSourceDigest());
    VISTREL_TRY(QString editsDigest, contentDigest(document));
    return StoredTextIdentity{document.id, std::move(sourceDigest), std::move(editsDigest),
                              document.pixelSize, configuration};
}

Result<QString, JsonError> StoredTextIdentity::contentDigest(const ShotDocument& document) {
    Json json = Json::object();
    json["edits"] = Json(document.edits.toJson());
    if (document.content)
        json["content"] = rawValueJson(*document.content);
    VISTREL_TRY(const QByteArray bytes, JsonText::serialize(json));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool StoredTextIdentity::isValid() const {
    return !documentID.isNull() && isLowerHexDigest(sourceDigest) && !editsDigest.isEmpty() &&
           ImageAsset::isWithinLimits(pixelSize);
}

Json StoredTextIdentity::toJson() const {
    return {{"documentID", encodeUuid(documentID)},
            {"sourceDigest", sourceDigest.toStdString()},
            {"editsDigest", editsDigest.toStdString()},
            {"pixelSize", Json(pixelSize.toJson())},
            {"configuration", configuration.toJson()}};
}

StoredTextIdentity StoredTextIdentity::fromJson(const Json& json) {
    return {readUuid(requiredField(json, "documentID")),
            stringOf(requiredField(json, "sourceDigest")),
            stringOf(requiredField(json, "editsDigest")),
            PixelSize::fromJson(OrderedJson(requiredField(json, "pixelSize"))),
            TextRecognitionConfiguration::fromJson(requiredField(json, "configuration"))};
}

Result<StoredText, DocumentFailure> StoredText::validated() const {
    bool valid = schemaVersion == currentSchemaVersion && identity.isValid() && revision > 0 &&
                 modifiedAt.isValid() && original.toUtf8().size() <= maximumTextBytes &&
                 edited.toUtf8().size() <= maximumTextBytes && qrCodes.size() <= maximumCodes;
    for (const RecognizedCode& code : qrCodes)
        valid = valid && code.value.toUtf8().size() <= maximumCodeBytes;
    if (!valid)
        return failure(DocumentFailure::invalid);
    return *this;
}

Json StoredText::toJson() const {
    Json json = {{"schemaVersion", schemaVersion},
                 {"identity", identity.toJson()},
                 {"revision", revision},
                 {"modifiedAt", encodeDate(modifiedAt)},
                 {"original", original.toStdString()},
                 {"edited", edited.toStdString()},
                 {"qrCodes", Json::array()}};
    for (const RecognizedCode& code : qrCodes)
        json["qrCodes"].push_back(code.toJson());
    return json;
}

StoredText StoredText::fromJson(const Json& json) {
    StoredText text;
    text.schemaVersion = readInt64(requiredField(json, "schemaVersion"));
    text.identity = StoredTextIdentity::fromJson(requiredField(json, "identity"));
    text.revision = readUInt64(requiredField(json, "revision"));
    text.modifiedAt = readDate(requiredField(json, "modifiedAt"));
    text.original = stringOf(requiredField(json, "original"));
    text.edited = stringOf(requiredField(json, "edited"));
    for (const Json& code : requiredField(json, "qrCodes"))
        text.qrCodes.push_back(RecognizedCode::fromJson(code));
    return text;
}

} // namespace vistrel
