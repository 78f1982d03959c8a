#include "VistrelKit/Values/LibraryManifestHeader.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

OrderedJson LibraryManifestHeader::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["schemaVersion"] = schemaVersion;
    json["id"] = encodeUuid(id);
    json["title"] = title.toStdString();
    json["createdAt"] = encodeDate(createdAt);
    json["modifiedAt"] = encodeDate(modifiedAt);
    json["revision"] = revision;
    json["pixelSize"] = pixelSize.toJson();
    return json;
}

LibraryManifestHeader LibraryManifestHeader::fromJson(const OrderedJson& json) {
    return {.schemaVersion = readInt64(requiredField(json, "schemaVersion")),
            .id = readUuid(requiredField(json, "id")),
            .title = QString::fromStdString(readString(requiredField(json, "title"))),
            .createdAt = readDate(requiredField(json, "createdAt")),
            .modifiedAt = readDate(requiredField(json, "modifiedAt")),
            .revision = readUInt64(requiredField(json, "revision")),
            .pixelSize = PixelSize::fromJson(requiredField(json, "pixelSize"))};
}

} // namespace vistrel
