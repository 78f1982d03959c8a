#include "VistrelKit/Recognition/StoredText.h"

#include "VistrelKit/Recognition/RecognitionJson.h"

#include "VistrelKit/Foundation/Sha256.h"

#include <cmath>

namespace vistrel {

namespace {

bool isLowerHexDigest(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar character : text)
        if (!((character >= u'0' && character <= u'9') || (character >= u'a' && character <= u'f')))
            return false;
    return true;
}

bool isWithinRegionLimits(double value) {
    return std::isfinite(value) && std::abs(value) <= StoredTextIdentity::maximumRegionCoordinate;
}

bool isPositiveFiniteRect(const PixelRect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height) && rect.width > 0 && rect.height > 0;
}

} // namespace

Result<StoredTextIdentity, StoredTextIdentity::Failure>
StoredTextIdentity::make(const RenderSnapshot& snapshot,
                         const TextRecognitionConfiguration& configuration) {
    const ShotDocument& document = snapshot.document();
    if (auto valid = document.validated(); !valid)
        return std::visit([](auto error) { return failure(Failure(error)); }, valid.error());
    VISTREL_TRY(QString sourceDigest, snapshot.asset()->stableSourceDigest());
    VISTREL_TRY(QString editsDigest, contentDigest(document));
    return StoredTextIdentity{document.id, std::move(sourceDigest), std::move(editsDigest),
                              document.pixelSize, configuration};
}

// A new encoder each time, keys sorted: equal edits always give equal bytes. "kind" is left
// out, not null, without a content kind.
Result<QString, JsonError> StoredTextIdentity::contentDigest(const ShotDocument& document) {
    Json json = Json::object();
    json["edits"] = Json(document.edits.toJson());
    if (document.content)
        json["kind"] = rawValueJson(*document.content);
    VISTREL_TRY(const QByteArray bytes, JsonText::serialize(json));
    return Sha256::hexOf(bytes);
}

Result<bool, JsonError>
StoredTextIdentity::matchesDocumentContent(const ShotDocument& document) const {
    if (documentID != document.id || pixelSize != document.pixelSize)
        return false;
    VISTREL_TRY(const QString digest, contentDigest(document));
    return digest == editsDigest;
}

Result<StoredTextIdentity, DocumentFailure> StoredTextIdentity::validated() const {
    bool valid = isLowerHexDigest(sourceDigest) && isLowerHexDigest(editsDigest) &&
                 pixelSize.width >= 1 && pixelSize.height >= 1 &&
                 configuration.languages.size() <= maximumLanguages;
    for (const QString& language : configuration.languages)
        valid = valid && language.toUtf8().size() <= maximumLanguageBytes;
    if (const auto& region = configuration.region)
        valid = valid && isWithinRegionLimits(region->x) && isWithinRegionLimits(region->y) &&
                isWithinRegionLimits(region->width) && isWithinRegionLimits(region->height) &&
                region->width > 0 && region->height > 0;
    if (!valid)
        return failure(DocumentFailure::invalid);
    return *this;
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
            QString::fromStdString(readString(requiredField(json, "sourceDigest"))),
            QString::fromStdString(readString(requiredField(json, "editsDigest"))),
            PixelSize::fromJson(OrderedJson(requiredField(json, "pixelSize"))),
            TextRecognitionConfiguration::fromJson(requiredField(json, "configuration"))};
}

Result<StoredText, DocumentFailure> StoredText::validated() const {
    if (schemaVersion != currentSchemaVersion)
        return failure(DocumentFailure::unsupportedVersion);
    if (auto checked = identity.validated(); !checked)
        return failure(checked.error());
    bool valid = revision > 0 && modifiedAt.isValid() &&
                 original.toUtf8().size() <= maximumTextBytes &&
                 edited.toUtf8().size() <= maximumTextBytes && qrCodes.size() <= maximumCodes;
    for (const RecognizedCode& code : qrCodes)
        valid = valid && code.value.toUtf8().size() <= maximumCodeBytes &&
                isPositiveFiniteRect(code.outputBounds) && isPositiveFiniteRect(code.sourceBounds);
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
    text.original = QString::fromStdString(readString(requiredField(json, "original")));
    text.edited = QString::fromStdString(readString(requiredField(json, "edited")));
    for (const Json& code : recognition_json::requiredArray(json, "qrCodes"))
        text.qrCodes.push_back(RecognizedCode::fromJson(code));
    return text;
}

} // namespace vistrel
