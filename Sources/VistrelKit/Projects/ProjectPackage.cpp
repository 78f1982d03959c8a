#include "VistrelKit/Projects/ProjectPackage.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/DocumentDecoding.h"

namespace vistrel {

namespace {

// Far deeper than any document nests, so that a manifest of brackets costs only its bytes.
constexpr int maximumManifestDepth = 64;

} // namespace

Result<QByteArray, JsonError> ProjectPackage::Manifest::encoded() const {
    Json json = Json::object();
    json["version"] = version;
    json["document"] = Json(document.toJson());
    json["sourceDigest"] = sourceDigest.toStdString();
    json["sourceBytes"] = sourceBytes;
    if (text)
        json["text"] = text->toJson();
    return JsonText::serialize(json);
}

Result<ProjectPackage::Manifest, ProjectPackageError>
ProjectPackage::Manifest::decoded(const QByteArray& bytes) {
    const auto json = JsonText::parseOrdered(bytes, maximumManifestDepth);
    if (!json)
        return failure(json.error());
    return decodeDocumentJson<ProjectPackageError>([&] {
        if (!json->is_object())
            throw JsonDecodeError("The manifest is not an object.");
        Manifest manifest;
        manifest.version = readInt64(requiredField(*json, "version"));
        manifest.document = ShotDocument::fromJson(requiredField(*json, "document"));
        manifest.sourceDigest =
            QString::fromStdString(readString(requiredField(*json, "sourceDigest")));
        manifest.sourceBytes = readInt64(requiredField(*json, "sourceBytes"));
        if (const OrderedJson* text = optionalField(*json, "text"); text && !text->is_null())
            manifest.text = StoredText::fromJson(Json(*text));
        return manifest;
    });
}

Result<void, ProjectPackageError> ProjectPackage::checkVersion(const QByteArray& manifest) {
    const auto json = JsonText::parse(manifest, maximumManifestDepth);
    if (!json)
        return failure(json.error());
    const auto found = decodeJson([&] {
        if (!json->is_object())
            throw JsonDecodeError("The manifest is not an object.");
        return readInt64(requiredField(*json, "version"));
    });
    if (!found)
        return failure(found.error());
    if (*found != version)
        return failure(ProjectPackageFailure::unsupportedVersion);
    return {};
}

bool ProjectPackage::isPackageURL(const QUrl& url) {
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return dot > slash + 1 && path.mid(dot + 1).toLower() == fileExtension;
}

} // namespace vistrel
