#include "VistrelKit/Document/AnnotationClipboardPayload.h"

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Values/DocumentDecoding.h"

#include <optional>
#include <vector>

namespace vistrel {

namespace {

EditState editsHolding(const Annotation& annotation) {
    EditState edits;
    edits.annotations = {annotation};
    return edits;
}

// The asset entry of the wire form, as read.
struct WireAsset {
    DocumentAssetReference reference;
    QByteArray pngData;
};

struct Wire {
    std::int64_t version;
    Annotation annotation;
    std::vector<WireAsset> assets;
};

Wire readWire(const OrderedJson& json) {
    Wire wire{readInt64(requiredField(json, "version")),
              Annotation::fromJson(requiredField(json, "annotation")),
              {}};
    if (const OrderedJson* assets = presentField(json, "assets")) {
        if (!assets->is_array())
            throw JsonDecodeError("expected an array of assets");
        for (const OrderedJson& asset : *assets)
            wire.assets.push_back(
                {DocumentAssetReference::fromJson(requiredField(asset, "reference")),
                 readBase64(requiredField(asset, "pngData"))});
    }
    return wire;
}

bool isReadableVersion(std::int64_t version) {
    // Versions 7 and 8 never carried this payload.
    return version >= 1 && version <= AnnotationClipboardPayload::currentVersion && version != 7 &&
           version != 8;
}

// The wire's picture, rebuilt from its bytes: it must be exactly what its reference says.
Result<DocumentAsset, DocumentFailure> verifiedAsset(const WireAsset& wire) {
    VISTREL_TRY(DocumentAsset asset, DocumentAsset::make(wire.pngData, wire.reference.id()));
    if (asset.reference() != wire.reference)
        return refusedDocument;
    return asset;
}

} // namespace

AnnotationClipboardPayload::AnnotationClipboardPayload(Annotation annotation, DocumentAssets assets,
                                                       std::int64_t version)
    : m_annotation(std::move(annotation))
    , m_assets(std::move(assets))
    , m_version(version) {
}

Result<AnnotationClipboardPayload, DocumentFailure>
AnnotationClipboardPayload::make(Annotation annotation, const DocumentAssets& assets) {
    annotation.groupID.reset();
    const EditState edits = editsHolding(annotation);
    if (!edits.validated(PixelSize{1, 1}))
        return refusedDocument;
    DocumentAssets selected;
    if (annotation.imageReference) {
        VISTREL_TRY(selected, assets.selecting({*annotation.imageReference}));
    }
    return AnnotationClipboardPayload(std::move(annotation), std::move(selected),
                                      edits.minimumSchemaVersion());
}

Result<QByteArray, DocumentFailure> AnnotationClipboardPayload::encoded() const {
    checkCancellation();
    OrderedJson wire = OrderedJson::object();
    wire["version"] = m_version;
    wire["annotation"] = m_annotation.toJson();
    if (const auto& reference = m_annotation.imageReference) {
        const std::int64_t base64Length = 4 * ((reference->byteCount() + 2) / 3);
        if (base64Length >= maximumBytes)
            return refusedDocument;
        wire["assets"] = OrderedJson::array(
            {OrderedJson{{"reference", reference->toJson()},
                         {"pngData", encodeBase64(m_assets.all().front().pngData())}}});
    }
    auto bytes = JsonText::serialize(wire);
    if (!bytes || bytes->size() > maximumBytes)
        return refusedDocument;
    checkCancellation();
    return *std::move(bytes);
}

Result<AnnotationClipboardPayload, AnnotationClipboardPayload::DecodeFailure>
AnnotationClipboardPayload::decoded(QByteArrayView bytes) {
    checkCancellation();
    if (bytes.size() > maximumBytes)
        return refusedDocument;
    VISTREL_TRY(const OrderedJson json, JsonText::parseOrdered(bytes));
    VISTREL_TRY(const Wire wire, decodeDocumentJson([&] { return readWire(json); }));
    if (wire.assets.size() > 1)
        return refusedDocument;

    const Annotation& annotation = wire.annotation;
    const int minimumVersion = editsHolding(annotation).minimumSchemaVersion();
    if (!isReadableVersion(wire.version) || wire.version < minimumVersion || annotation.groupID)
        return refusedDocument;

    std::vector<DocumentAsset> assets;
    for (const WireAsset& entry : wire.assets) {
        VISTREL_TRY(DocumentAsset asset, verifiedAsset(entry));
        assets.push_back(std::move(asset));
    }
    const std::optional<DocumentAssetReference>& reference = annotation.imageReference;
    const bool assetsMatch = reference ? wire.version >= 6 && assets.size() == 1 &&
                                             assets.front().reference() == *reference
                                       : assets.empty();
    if (!assetsMatch)
        return refusedDocument;

    VISTREL_TRY(const DocumentAssets set, DocumentAssets::make(assets));
    VISTREL_TRY(AnnotationClipboardPayload payload, make(annotation, set));
    return payload;
}

} // namespace vistrel
