#include "VistrelKit/Editing/AnnotationSelectionClipboard.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Values/DocumentDecoding.h"

#include <QSet>

#include <cmath>
#include <map>

namespace vistrel {

namespace {

constexpr std::int64_t largestSchemaVersion = 10;
constexpr double largestOffset = 1'000'000;
// Base64 turns three bytes into four: below this many raw picture bytes the packet can fit.
constexpr std::int64_t largestRawPictureBytes = 18'000'000;

struct WireAsset {
    DocumentAssetReference reference;
    QByteArray pngData;
};

EditState editsHolding(const std::vector<Annotation>& annotations) {
    EditState edits;
    edits.annotations = annotations;
    return edits;
}

} // namespace

AnnotationSelectionClipboard::AnnotationSelectionClipboard(std::vector<Annotation> annotations,
                                                           DocumentAssets assets,
                                                           std::int64_t schemaVersion)
    : m_annotations(std::move(annotations))
    , m_assets(std::move(assets))
    , m_schemaVersion(schemaVersion) {
}

Result<AnnotationSelectionClipboard, AnnotationSelectionClipboard::Failure>
AnnotationSelectionClipboard::make(const AnnotationCommands::Selection& selection,
                                   const EditState& edits, const DocumentAssets& assets) {
    VISTREL_TRY(const AnnotationCommands::Selection expanded,
                AnnotationCommands::expandedSelection(selection, edits));
    std::vector<Annotation> copied;
    for (const Annotation& annotation : edits.annotations)
        if (expanded.contains(annotation.id))
            copied.push_back(annotation);
    return make(std::move(copied), assets);
}

Result<AnnotationSelectionClipboard, AnnotationSelectionClipboard::Failure>
AnnotationSelectionClipboard::make(std::vector<Annotation> annotations,
                                   const DocumentAssets& assets) {
    if (annotations.empty())
        return refusedDocument;
    auto validated = editsHolding(annotations).validated(PixelSize{1, 1});
    if (!validated)
        return std::visit(
            [](auto error) -> Result<AnnotationSelectionClipboard, Failure> {
                return failure(error);
            },
            validated.error());
    VISTREL_TRY(DocumentAssets selected, assets.selecting(validated->assetReferences()));
    const std::int64_t schemaVersion = validated->minimumSchemaVersion();
    return AnnotationSelectionClipboard(std::move(annotations), std::move(selected), schemaVersion);
}

Result<QByteArray, AnnotationSelectionClipboard::Failure>
AnnotationSelectionClipboard::encoded() const {
    checkCancellation();
    std::int64_t raw = m_assets.byteCount();
    for (const Annotation& annotation : m_annotations)
        if (annotation.image)
            raw += annotation.image->pngData().size();
    if (raw + 2 >= largestRawPictureBytes)
        return refusedDocument;
    OrderedJson annotations = OrderedJson::array();
    for (const Annotation& annotation : m_annotations)
        annotations.push_back(annotation.toJson());
    // all() lists the assets in ascending digest order.
    OrderedJson assets = OrderedJson::array();
    for (const DocumentAsset& asset : m_assets.all())
        assets.push_back(OrderedJson{{"reference", asset.reference().toJson()},
                                     {"pngData", encodeBase64(asset.pngData())}});
    OrderedJson wire = OrderedJson::object();
    wire["version"] = packetVersion;
    wire["schemaVersion"] = m_schemaVersion;
    wire["annotations"] = std::move(annotations);
    wire["assets"] = std::move(assets);
    auto bytes = JsonText::serialize(wire);
    if (!bytes || bytes->size() > maximumBytes)
        return refusedDocument;
    checkCancellation();
    return *std::move(bytes);
}

Result<AnnotationSelectionClipboard, AnnotationSelectionClipboard::Failure>
AnnotationSelectionClipboard::decoded(QByteArrayView bytes) {
    checkCancellation();
    if (bytes.size() > maximumBytes)
        return refusedDocument;
    VISTREL_TRY(const OrderedJson json, JsonText::parseOrdered(bytes));
    VISTREL_TRY(const auto versions, decodeJson([&] {
                    return std::pair{readInt64(requiredField(json, "version")),
                                     readInt64(requiredField(json, "schemaVersion"))};
                }));
    const auto [version, schemaVersion] = versions;
    if (version != packetVersion || schemaVersion < 1 || schemaVersion > largestSchemaVersion)
        return failure(DocumentFailure::unsupportedVersion);

    const auto arrayOf = [&](std::string_view key, qsizetype limit) {
        return decodeJson([&]() -> std::optional<OrderedJson> {
            const OrderedJson& list = requiredField(json, key);
            if (!list.is_array())
                throw JsonDecodeError("expected an array");
            if (qsizetype(list.size()) > limit)
                return std::nullopt;
            return list;
        });
    };
    VISTREL_TRY(const std::optional<OrderedJson> annotationList,
                arrayOf("annotations", maximumAnnotations));
    VISTREL_TRY(const std::optional<OrderedJson> assetList, arrayOf("assets", maximumAssets));
    if (!annotationList || !assetList)
        return refusedDocument;
    VISTREL_TRY(std::vector<Annotation> annotations, decodeDocumentJson<Failure>([&] {
                    std::vector<Annotation> read;
                    for (const OrderedJson& annotation : *annotationList)
                        read.push_back(Annotation::fromJson(annotation));
                    return read;
                }));
    VISTREL_TRY(const std::vector<WireAsset> wireAssets, decodeDocumentJson<Failure>([&] {
                    std::vector<WireAsset> read;
                    for (const OrderedJson& asset : *assetList)
                        read.push_back(
                            {DocumentAssetReference::fromJson(requiredField(asset, "reference")),
                             readBase64(requiredField(asset, "pngData"))});
                    return read;
                }));

    auto validated = editsHolding(annotations).validated(PixelSize{1, 1});
    if (!validated)
        return std::visit(
            [](auto error) -> Result<AnnotationSelectionClipboard, Failure> {
                return failure(error);
            },
            validated.error());
    if (schemaVersion < validated->minimumSchemaVersion())
        return refusedDocument;
    QSet<QString> referenced;
    for (const DocumentAssetReference& reference : validated->assetReferences())
        referenced.insert(reference.digest());
    QSet<QString> carried;
    for (const WireAsset& asset : wireAssets)
        carried.insert(asset.reference.digest());
    if (referenced != carried || carried.size() != qsizetype(wireAssets.size()))
        return refusedDocument;

    std::vector<DocumentAsset> rebuilt;
    for (const WireAsset& wire : wireAssets) {
        VISTREL_TRY(DocumentAsset asset, DocumentAsset::make(wire.pngData, wire.reference.id()));
        if (asset.reference() != wire.reference)
            return refusedDocument;
        rebuilt.push_back(std::move(asset));
    }
    VISTREL_TRY(const DocumentAssets assets, DocumentAssets::make(rebuilt));
    VISTREL_TRY(AnnotationSelectionClipboard packet, make(std::move(annotations), assets));
    checkCancellation();
    return packet;
}

Result<AnnotationCommands::Change, AnnotationSelectionClipboard::Failure>
AnnotationSelectionClipboard::pasted(const EditState& target, double dx, double dy) const {
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) > largestOffset ||
        std::abs(dy) > largestOffset)
        return refusedDocument;
    AnnotationCommands::Change change{target, {}};
    std::map<QUuid, QUuid> newGroups;
    for (const Annotation& annotation : m_annotations) {
        Annotation copy = annotation;
        copy.id = QUuid::createUuid();
        if (annotation.groupID) {
            auto [entry, isNew] = newGroups.try_emplace(*annotation.groupID);
            if (isNew)
                entry->second = QUuid::createUuid();
            copy.groupID = entry->second;
        }
        for (PixelPoint& point : copy.points) {
            point.x += dx;
            point.y += dy;
        }
        change.selection.insert(copy.id);
        change.edits.annotations.push_back(std::move(copy));
    }
    return change;
}

} // namespace vistrel
