#include "VistrelKit/Document/EditState.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Output/MarkupGeometry.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Values/RangeCheck.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

constexpr double maximumCoordinate = 1'000'000;
constexpr double maximumCropSide = 32'768;
constexpr double maximumCropArea = 64'000'000;
constexpr qsizetype maximumAnnotations = 10'000;
constexpr std::int64_t maximumPointsPerAnnotation = 100'000;
constexpr std::int64_t maximumPoints = 1'000'000;
constexpr std::int64_t maximumTextPerAnnotation = 100'000;
constexpr std::int64_t maximumText = 1'000'000;
constexpr std::int64_t maximumPictures = 64;

bool isCoordinate(double value) {
    return isFiniteWithin(value, -maximumCoordinate, maximumCoordinate);
}

bool isWhole(double value) {
    return std::isfinite(value) && std::round(value) == value;
}

bool isValidCrop(const PixelRect& crop) {
    return isWhole(crop.x) && isWhole(crop.y) && isWhole(crop.width) && isWhole(crop.height) &&
           isCoordinate(crop.x) && isCoordinate(crop.y) && crop.width > 0 &&
           crop.width <= maximumCropSide && crop.height > 0 && crop.height <= maximumCropSide &&
           crop.width * crop.height <= maximumCropArea;
}

bool hasUniqueIds(const std::vector<Annotation>& annotations, QSet<QUuid>& ids) {
    ids.reserve(qsizetype(annotations.size()));
    for (const Annotation& annotation : annotations) {
        if (ids.contains(annotation.id))
            return false;
        ids.insert(annotation.id);
    }
    return true;
}

// A group has at least two members, one lock state, and an id no annotation carries.
bool hasSoundGroups(const std::vector<Annotation>& annotations, const QSet<QUuid>& ids) {
    struct Group {
        int members = 0;
        bool isLocked = false;
    };
    QHash<QUuid, Group> groups;
    for (const Annotation& annotation : annotations) {
        if (!annotation.groupID)
            continue;
        if (ids.contains(*annotation.groupID))
            return false;
        auto group = groups.find(*annotation.groupID);
        if (group == groups.end())
            group = groups.insert(*annotation.groupID, Group{0, annotation.isLocked});
        if (group->isLocked != annotation.isLocked)
            return false;
        ++group->members;
    }
    return std::all_of(groups.cbegin(), groups.cend(),
                       [](const Group& group) { return group.members >= 2; });
}

// The references seen so far: one id names one picture, one digest one byte count and size,
// and the distinct pictures stay within the document's byte budget.
class ReferenceLedger {
public:
    bool admit(const DocumentAssetReference& reference) {
        if (const auto seen = m_byId.constFind(reference.id()); seen != m_byId.cend()) {
            if (*seen != reference)
                return false;
        }
        if (const auto seen = m_byDigest.constFind(reference.digest()); seen != m_byDigest.cend()) {
            if (!seen->describesSamePicture(reference))
                return false;
        } else {
            m_distinctBytes += reference.byteCount();
            if (m_distinctBytes > DocumentAssetReference::maximumDocumentBytes)
                return false;
            m_byDigest.insert(reference.digest(), reference);
        }
        m_byId.insert(reference.id(), reference);
        return true;
    }

private:
    QHash<QUuid, DocumentAssetReference> m_byId;
    QHash<QString, DocumentAssetReference> m_byDigest;
    std::int64_t m_distinctBytes = 0;
};

struct Totals {
    std::int64_t points = 0;
    std::int64_t text = 0;
    std::int64_t inlineBytes = 0;
    std::int64_t pictures = 0;
};

// The reference an annotation's picture counts as: an inline picture's, built through the
// reference check, or the stored one.
Result<std::optional<DocumentAssetReference>, DocumentFailure>
pictureReference(const Annotation& annotation) {
    if (!annotation.image)
        return annotation.imageReference;
    const AnnotationImage& image = *annotation.image;
    VISTREL_TRY(auto reference,
                DocumentAssetReference::make(image.id(), image.contentIdentity(),
                                             image.pngData().size(), image.pixelSize()));
    return std::optional(std::move(reference));
}

bool hasKindShape(const Annotation& annotation) {
    switch (annotation.kind) {
    case AnnotationKind::curvedArrow:
        return annotation.points.size() == 4;
    case AnnotationKind::callout:
        return MarkupGeometry::calloutTextRect(annotation.points).has_value();
    default:
        return true;
    }
}

bool hasValuesInRange(const Annotation& annotation) {
    return isFiniteWithin(annotation.lineWidth, 0.5, 1'024) &&
           isFiniteWithin(annotation.fontSize, 4, 2'048) &&
           isFiniteWithin(annotation.opacity, 0, 1) &&
           isFiniteWithin(annotation.mosaicBlockSize, 2, 256) &&
           annotation.color.hasUnitComponents();
}

Result<void, ValidationFailure> checkAnnotation(const Annotation& annotation, Totals& totals,
                                                ReferenceLedger& ledger) {
    const std::int64_t pointCount = std::int64_t(annotation.points.size());
    const std::int64_t textLength = UnicodeText::graphemeCount(annotation.text);
    const int pictureCount =
        int(annotation.image.has_value()) + int(annotation.imageReference.has_value());
    totals.points += pointCount;
    totals.text += textLength;
    totals.inlineBytes += annotation.image ? annotation.image->pngData().size() : 0;
    totals.pictures += pictureCount;
    if (totals.points > maximumPoints || totals.text > maximumText ||
        totals.inlineBytes > DocumentAssetReference::maximumEncodedBytes ||
        totals.pictures > maximumPictures)
        return refusedDocument;

    if (pictureCount != (annotation.kind == AnnotationKind::image ? 1 : 0))
        return refusedDocument;
    const auto reference = pictureReference(annotation);
    if (!reference)
        return failure(reference.error());
    if (*reference && !ledger.admit(**reference))
        return refusedDocument;

    if (auto appearance = annotation.appearance.validated(); !appearance)
        return failure(appearance.error());
    if (!hasKindShape(annotation))
        return refusedDocument;
    if (annotation.appearance.penSmoothing && annotation.kind != AnnotationKind::pen)
        return refusedDocument;
    if (annotation.magnifierSource && (annotation.kind != AnnotationKind::magnifier ||
                                       !isCoordinate(annotation.magnifierSource->x) ||
                                       !isCoordinate(annotation.magnifierSource->y)))
        return refusedDocument;
    if (pointCount < 1 || pointCount > maximumPointsPerAnnotation ||
        textLength > maximumTextPerAnnotation)
        return refusedDocument;
    const bool pointsInRange =
        std::all_of(annotation.points.begin(), annotation.points.end(),
                    [](const PixelPoint& p) { return isCoordinate(p.x) && isCoordinate(p.y); });
    if (!pointsInRange || !hasValuesInRange(annotation))
        return refusedDocument;
    return {};
}

std::optional<DocumentAssetReference> frameImage(const std::optional<OutputStyle>& output) {
    if (!output || !output->frame)
        return std::nullopt;
    return output->frame->image;
}

int annotationSchemaVersion(const Annotation& annotation) {
    if (annotation.kind == AnnotationKind::curvedArrow ||
        annotation.kind == AnnotationKind::callout || annotation.appearance.penSmoothing)
        return 10;
    if (annotation.groupID || annotation.isLocked)
        return 9;
    if (annotation.imageReference)
        return 6;
    if (annotation.magnifierSource)
        return 5;
    if (annotation.usesMarkupStyles())
        return 4;
    if (annotation.fillStyle != ShapeFillStyle::outline ||
        annotation.redactionStyle != RedactionStyle::solid || annotation.mosaicBlockSize != 12 ||
        annotation.opacity != Annotation::defaultOpacity(annotation.kind))
        return 3;
    if (annotation.kind == AnnotationKind::text &&
        annotation.fontWeight != AnnotationFontWeight::semibold)
        return 2;
    return 1;
}

} // namespace

Result<EditState, ValidationFailure> EditState::validated(PixelSize pixelSize) const {
    if (crop && !isValidCrop(*crop))
        return refusedDocument;
    if (canvas) {
        if (auto style = canvas->validated(); !style)
            return failure(style.error());
    }
    const PixelRect source = crop.value_or(pixelSize.bounds());
    if (auto projection = OutputProjection::make(source, output); !projection)
        return failure(projection.error());
    if (qsizetype(annotations.size()) > maximumAnnotations)
        return refusedDocument;
    QSet<QUuid> ids;
    if (!hasUniqueIds(annotations, ids) || !hasSoundGroups(annotations, ids))
        return refusedDocument;

    Totals totals;
    ReferenceLedger ledger;
    for (const Annotation& annotation : annotations) {
        if (auto checked = checkAnnotation(annotation, totals, ledger); !checked)
            return failure(checked.error());
    }
    if (const auto image = frameImage(output); image && !ledger.admit(*image))
        return refusedDocument;
    return *this;
}

int EditState::minimumSchemaVersion() const {
    int version = output ? 8 : 1;
    if (canvas)
        version = std::max(version, 4);
    for (const Annotation& annotation : annotations)
        version = std::max(version, annotationSchemaVersion(annotation));
    return version;
}

std::vector<DocumentAssetReference> EditState::assetReferences() const {
    std::vector<DocumentAssetReference> references;
    for (const Annotation& annotation : annotations)
        if (annotation.imageReference)
            references.push_back(*annotation.imageReference);
    if (auto image = frameImage(output))
        references.push_back(*std::move(image));
    return references;
}

OrderedJson EditState::toJson() const {
    OrderedJson json = OrderedJson::object();
    if (crop)
        json["crop"] = crop->toJson();
    OrderedJson list = OrderedJson::array();
    for (const Annotation& annotation : annotations)
        list.push_back(annotation.toJson());
    json["annotations"] = std::move(list);
    if (canvas)
        json["canvas"] = canvas->toJson();
    if (output)
        json["output"] = output->toJson();
    return json;
}

EditState EditState::fromJson(const OrderedJson& json) {
    EditState edits;
    if (const OrderedJson* crop = presentField(json, "crop"))
        edits.crop = PixelRect::fromJson(*crop);
    const OrderedJson& list = requiredField(json, "annotations");
    if (!list.is_array())
        throw JsonDecodeError("expected an array of annotations");
    edits.annotations.reserve(std::min<std::size_t>(list.size(), maximumAnnotations));
    for (const OrderedJson& annotation : list)
        edits.annotations.push_back(Annotation::fromJson(annotation));
    if (const OrderedJson* canvas = presentField(json, "canvas"))
        edits.canvas = CanvasStyle::fromJson(*canvas);
    if (const OrderedJson* output = presentField(json, "output"))
        edits.output = OutputStyle::fromJson(*output);
    return edits;
}

} // namespace vistrel
