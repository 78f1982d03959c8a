#include "VistrelKit/Clips/ClipDocument.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/LibraryManifestHeader.h"

namespace vistrel {

namespace {

bool isSupported(std::int64_t schemaVersion) {
    return schemaVersion == 1 || schemaVersion == ClipDocument::currentSchemaVersion;
}

bool isSideInRange(std::int64_t side) {
    return side >= ClipDocument::minimumSide && side <= ClipDocument::maximumSide;
}

bool isDigest(const QString& digest) {
    if (digest.size() != 64)
        return false;
    for (const QChar character : digest) {
        const char16_t unit = character.unicode();
        const bool hex = (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') ||
                         (unit >= u'A' && unit <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

QString readText(const OrderedJson& json, std::string_view key) {
    return QString::fromStdString(readString(requiredField(json, key)));
}

// Everything after the version, in the order the format lists it.
ClipDocument readFields(const OrderedJson& json, std::int64_t schemaVersion) {
    const LibraryManifestHeader header = LibraryManifestHeader::fromJson(json);
    ClipDocument document;
    document.schemaVersion = schemaVersion;
    header.assignTo(document);
    document.duration = ClipTime::fromJson(requiredField(json, "duration"));
    document.sourceDigest = readText(json, "sourceDigest");
    const OrderedJson* hasAudio =
        schemaVersion == 1 ? optionalField(json, "hasAudio") : &requiredField(json, "hasAudio");
    document.hasAudio = hasAudio != nullptr && readBool(*hasAudio);
    document.range = ClipRange::fromJson(requiredField(json, "range"));
    document.kept = readBool(requiredField(json, "kept"));
    if (const OrderedJson* trashedAt = optionalField(json, "trashedAt");
        trashedAt != nullptr && !trashedAt->is_null())
        document.trashedAt = readDate(*trashedAt);
    document.interrupted = readBool(requiredField(json, "interrupted"));
    return document;
}

} // namespace

ClipDocument ClipDocument::created(const Recorded& recorded, const QDateTime& now) {
    ClipDocument document;
    document.id = recorded.id;
    document.title = recorded.title;
    document.createdAt = now;
    document.modifiedAt = now;
    document.pixelSize = recorded.pixelSize;
    document.duration = recorded.duration;
    document.sourceDigest = recorded.sourceDigest;
    document.hasAudio = recorded.hasAudio;
    document.range = {ClipTime{0, ClipTime::preferredTimescale}, recorded.duration};
    document.interrupted = recorded.interrupted;
    return document;
}

Result<ClipDocument, ClipFailure> ClipDocument::validated() const {
    if (!isSupported(schemaVersion))
        return failure(ClipFailure::unsupportedVersion);
    if (!duration.isValid() || !(duration.seconds() > 0))
        return failure(ClipFailure::invalid);
    if (schemaVersion == 1 && hasAudio)
        return failure(ClipFailure::invalid);
    if (!isSideInRange(pixelSize.width) || !isSideInRange(pixelSize.height))
        return failure(ClipFailure::invalid);
    if (!isDigest(sourceDigest))
        return failure(ClipFailure::invalid);
    if (const auto checked = range.validated(duration); !checked)
        return failure(checked.error());
    return *this;
}

OrderedJson ClipDocument::toJson() const {
    OrderedJson json =
        LibraryManifestHeader{schemaVersion, id, title, createdAt, modifiedAt, revision, pixelSize}
            .toJson();
    json["duration"] = duration.toJson();
    json["sourceDigest"] = sourceDigest.toStdString();
    json["hasAudio"] = hasAudio;
    json["range"] = range.toJson();
    json["kept"] = kept;
    if (trashedAt)
        json["trashedAt"] = encodeDate(*trashedAt);
    json["interrupted"] = interrupted;
    return json;
}

Result<ClipDocument, ClipDocument::ReadError> ClipDocument::fromJson(const OrderedJson& json) {
    VISTREL_TRY(const std::int64_t version,
                decodeJson([&] { return readInt64(requiredField(json, "schemaVersion")); }));
    if (!isSupported(version))
        return failure(ClipFailure::unsupportedVersion);
    VISTREL_TRY(ClipDocument document, decodeJson([&] { return readFields(json, version); }));
    return document;
}

Result<QByteArray, JsonError> ClipDocument::encoded() const {
    return JsonText::serialize(toJson());
}

Result<ClipDocument, ClipDocument::ReadError> ClipDocument::decoded(QByteArrayView bytes) {
    VISTREL_TRY(const OrderedJson json, JsonText::parseOrdered(bytes));
    return fromJson(json);
}

} // namespace vistrel
