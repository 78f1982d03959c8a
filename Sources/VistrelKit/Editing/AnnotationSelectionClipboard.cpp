#include "VistrelKit/Editing/AnnotationSelectionClipboard.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

const Failure<DocumentFailure> refused{DocumentFailure::invalid};
constexpr std::int64_t wireVersion = 1;
constexpr double maximumOffset = 1'000'000;
// Base64 turns every 3 bytes into 4, so raw pictures of this size no longer fit.
constexpr std::int64_t maximumRawPictureBytes = 18'000'000;

EditState editsHolding(std::vector<Annotation> annotations) {
    EditState edits;
    edits.annotations = std::move(annotations);
    return edits;
}

struct WireAsset {
    DocumentAssetReference reference;
    QByteArray pngData;
};

struct Wire {
    std::vector<Annotation> annotations;
    std::vector<WireAsset> assets;
};

const OrderedJson& boundedArray(const OrderedJson& json, std::size_t limit) {
    if (!json.is_array())
        throw JsonDecodeError("expected an array");
    if (json.size() > limit)
        throw DocumentFailure::invalid;
    return json;
}

Wire readWire(const OrderedJson& json) {
    const std::int64_t version = readInt64(requiredField(json, "version"));
    const std::int64_t schema = readInt64(requiredField(json, "schemaVersion"));
    if (version != wireVersion || schema < 1 || schema > 10)
        throw DocumentFailure::unsupportedVersion;
    Wire wire;
    for (const OrderedJson& annotation :
         boundedArray(requiredField(json, "annotations"),
                      AnnotationSelectionClipboard::maximumAnnotations))
        wire.annotations.push_back(Annotation::fromJson(annotation));
    for (const OrderedJson& asset : boundedArray(requiredField(json, "assets"),
                                                 AnnotationSelectionClipboard::maximumAssets))
        wire.assets.push_back(
            {DocumentAssetReference::fromJson(requiredField(asset, "reference")),
             readBase64(requiredField(asset, "pngData"))});
    if (EditState validated = editsHolding(wire.annotations);
        validated.validated(PixelSize{1, 1}) && schema < validated.minimumSchemaVersion())
        throw DocumentFailure::invalid;
    return wire;
}

} // namespace

AnnotationSelectionClipboard::AnnotationSelectionClipboard(std::vector<Annotation> annotations,
                                                           DocumentAssets assets,
                                                           std::int64_t schemaVersion)
    : m_annotations(std::move(annotations))
    , m_assets(std::move(assets))
    , m_schemaVersion(schemaVersion) {
}

Result<AnnotationSelectionClipboard, DocumentFailure>
AnnotationSelectionClipboard::holding(std::vector<Annotation> annotations,
                                      const DocumentAssets& assets) {
    if (annotations.empty())
        return refused;
    const EditState edits = editsHolding(annotations);
    if (!edits.validated(PixelSize{1, 1}))
        return refused;
    VISTREL_TRY(DocumentAssets selected, assets.selecting(edits.assetReferences()));
    return AnnotationSelectionClipboard(std::move(annotations), std::move(selected),
                                        edits.minimumSchemaVersion());
}

Result<AnnotationSelectionClipboard, DocumentFailure>
AnnotationSelectionClipboard::make(const AnnotationCommands::Selection& selection,
                                   const EditState& edits, const DocumentAssets& assets) {
    VISTREL_TRY(const AnnotationCommands::Selection widened,
                AnnotationCommands::expandedSelection(selection, edits));
    std::vector<Annotation> chosen;
    for (const Annotation& annotation : edits.annotations)
        if (widened.contains(annotation.id))
            chosen.push_back(annotation);
    return holding(std::move(chosen), assets);
}

Result<QByteArray, DocumentFailure> AnnotationSelectionClipboard::encoded() const {
    checkCancellation();
    std::int64_t raw = m_assets.byteCount();
    for (const Annotation& annotation : m_annotations)
        if (annotation.image)
            raw += annotation.image->pngData().size();
    if (raw + 2 >= maximumRawPictureBytes)
        return refused;
    std::vector<DocumentAsset> assets = m_assets.all();
    std::sort(assets.begin(), assets.end(), [](const auto& a, const auto& b) {
        return a.reference().digest() < b.reference().digest();
    });
    OrderedJson wire = OrderedJson::object();
    wire["version"] = wireVersion;
    wire["schemaVersion"] = m_schemaVersion;
    wire["annotations"] = OrderedJson::array();
    for (const Annotation& annotation : m_annotations)
        wire["annotations"].push_back(annotation.toJson());
    wire["assets"] = OrderedJson::array();
    for (const DocumentAsset& asset : assets)
        wire["assets"].push_back(OrderedJson{{"reference", asset.reference().toJson()},
                                             {"pngData", encodeBase64(asset.pngData())}});
    auto bytes = JsonText::serialize(wire);
    if (!bytes || bytes->size() > maximumBytes)
        return refused;
    checkCancellation();
    return *std::move(bytes);
}

Result<AnnotationSelectionClipboard, AnnotationSelectionClipboard::DecodeFailure>
AnnotationSelectionClipboard::decoded(QByteArrayView bytes) {
    checkCancellation();
    if (bytes.size() > maximumBytes)
        return refused;
    VISTREL_TRY(const OrderedJson json, JsonText::parseOrdered(bytes));
    Wire wire;
    try {
        VISTREL_TRY(wire, decodeJson([&] { return readWire(json); }));
    } catch (DocumentFailure failed) {
        return failure(failed);
    }
    const EditState edits = editsHolding(wire.annotations);
    if (!edits.validated(PixelSize{1, 1}))
        return refused;
    QSet<QString> referenced;
    for (const DocumentAssetReference& reference : edits.assetReferences())
        referenced.insert(reference.digest());
    QSet<QString> carried;
    std::vector<DocumentAsset> assets;
    for (const WireAsset& entry : wire.assets) {
        if (carried.contains(entry.reference.digest()))
            return refused;
        carried.insert(entry.reference.digest());
    }
    if (carried != referenced)
        return refused;
    for (const WireAsset& entry : wire.assets) {
        VISTREL_TRY(DocumentAsset asset, DocumentAsset::make(entry.pngData, entry.reference.id()));
        if (asset.reference() != entry.reference)
            return refused;
        assets.push_back(std::move(asset));
    }
    VISTREL_TRY(const DocumentAssets set, DocumentAssets::make(assets));
    VISTREL_TRY(AnnotationSelectionClipboard packet, holding(std::move(wire.annotations), set));
    checkCancellation();
    return packet;
}

AnnotationCommands::CommandResult AnnotationSelectionClipboard::pasted(const EditState& edits,
                                                                       double dx,
                                                                       double dy) const {
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) > maximumOffset ||
        std::abs(dy) > maximumOffset)
        return refused;
    AnnotationCommands::Outcome result{edits, {}};
    QHash<QUuid, QUuid> groups;
    for (Annotation copy : m_annotations) {
        copy.id = QUuid::createUuid();
        if (copy.groupID) {
            auto group = groups.find(*copy.groupID);
            if (group == groups.end())
                group = groups.insert(*copy.groupID, QUuid::createUuid());
            copy.groupID = *group;
        }
        for (PixelPoint& point : copy.points) {
            point.x += dx;
            point.y += dy;
        }
        result.selection.insert(copy.id);
        result.edits.annotations.push_back(std::move(copy));
    }
    return result;
}

} // namespace vistrel
