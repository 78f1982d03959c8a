#include "VistrelKit/Document/ShotDocument.h"

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Values/LibraryManifestHeader.h"

#include <algorithm>

namespace vistrel {

namespace {

constexpr std::int64_t compositionVersion = 7;
constexpr std::int64_t looseCropVersion = 4;

} // namespace

ShotDocument ShotDocument::make(const QUuid& id, const QString& title, PixelSize pixelSize) {
    ShotDocument document;
    document.id = id;
    document.title = title;
    document.createdAt = QDateTime::currentDateTimeUtc();
    document.modifiedAt = document.createdAt;
    document.pixelSize = pixelSize;
    return document;
}

bool ShotDocument::hasLooseCrop() const {
    return edits.crop && edits.crop->integralClamped(pixelSize) != edits.crop;
}

Result<ShotDocument, ValidationFailure> ShotDocument::validated() const {
    if (schemaVersion < 1 || schemaVersion > currentSchemaVersion)
        return failure(DocumentFailure::unsupportedVersion);
    if (schemaVersion < edits.minimumSchemaVersion() ||
        (content && schemaVersion < compositionVersion) ||
        (schemaVersion < looseCropVersion && hasLooseCrop()) ||
        !ImageAsset::isWithinLimits(pixelSize))
        return failure(DocumentFailure::invalid);
    if (auto checked = edits.validated(pixelSize); !checked)
        return failure(checked.error());
    return *this;
}

std::int64_t ShotDocument::requiredSchemaVersion() const {
    std::int64_t version = edits.minimumSchemaVersion();
    if (content)
        version = std::max(version, compositionVersion);
    if (hasLooseCrop())
        version = std::max(version, looseCropVersion);
    return version;
}

void ShotDocument::recordChange() {
    schemaVersion = std::max(schemaVersion, requiredSchemaVersion());
    ++revision;
    modifiedAt = QDateTime::currentDateTimeUtc();
}

PixelRect ShotDocument::outputRect() const {
    return edits.crop.value_or(pixelSize.bounds());
}

PixelRect ShotDocument::renderedBounds() const {
    const auto projection = OutputProjection::make(outputRect(), edits.output);
    if (!projection)
        return outputRect();
    const PixelSize size = projection->pixelSize();
    return {0, 0, double(size.width), double(size.height)};
}

OrderedJson ShotDocument::toJson() const {
    OrderedJson json =
        LibraryManifestHeader{schemaVersion, id, title, createdAt, modifiedAt, revision, pixelSize}
            .toJson();
    json["edits"] = edits.toJson();
    json["kept"] = kept;
    if (trashedAt)
        json["trashedAt"] = encodeDate(*trashedAt);
    if (content)
        json["content"] = rawValueJson(*content);
    return json;
}

ShotDocument ShotDocument::fromJson(const OrderedJson& json) {
    const LibraryManifestHeader header = LibraryManifestHeader::fromJson(json);
    ShotDocument document;
    document.schemaVersion = header.schemaVersion;
    header.assignTo(document);
    document.edits = EditState::fromJson(requiredField(json, "edits"));
    document.kept = readBool(requiredField(json, "kept"));
    if (const OrderedJson* trashedAt = presentField(json, "trashedAt"))
        document.trashedAt = readDate(*trashedAt);
    if (const OrderedJson* content = presentField(json, "content"))
        document.content = readRawValue<DocumentContentKind>(*content);
    return document;
}

} // namespace vistrel
