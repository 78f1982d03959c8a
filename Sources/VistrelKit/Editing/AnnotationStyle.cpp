#include "VistrelKit/Editing/AnnotationStyle.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Output/MarkupGeometry.h"
#include "VistrelKit/Rendering/TextAnnotationLayout.h"

namespace vistrel {

namespace {

constexpr std::int64_t largestSchemaVersion = 10;

std::vector<PixelPoint> prototypePoints(AnnotationKind kind) {
    switch (kind) {
    case AnnotationKind::callout:
        return {{0, 0}, {20, 10}, {100, 60}};
    case AnnotationKind::curvedArrow:
        return MarkupGeometry::defaultCubic({0, 0}, {50, 50});
    default:
        return {{0, 0}, {50, 50}};
    }
}

EditState editsHolding(const Annotation& annotation) {
    EditState edits;
    edits.annotations = {annotation};
    return edits;
}

template <class T>
Result<T, AnnotationStyle::Failure> passed(const ValidationFailure& error) {
    return std::visit(
        [](auto failed) -> Result<T, AnnotationStyle::Failure> { return failure(failed); }, error);
}

} // namespace

Result<AnnotationStyle, AnnotationStyle::Failure>
AnnotationStyle::of(const Annotation& annotation) {
    if (annotation.kind == AnnotationKind::image)
        return refusedDocument;
    AnnotationStyle style;
    style.kind = annotation.kind;
    style.color = annotation.color;
    style.lineWidth = annotation.lineWidth;
    style.fontSize = annotation.fontSize;
    style.fontWeight = annotation.fontWeight;
    style.fillStyle = annotation.fillStyle;
    style.opacity = annotation.opacity;
    style.redactionStyle = annotation.redactionStyle;
    style.mosaicBlockSize = annotation.mosaicBlockSize;
    style.appearance = annotation.appearance;
    style.appearance.numberValue = 1;
    style.schemaVersion = editsHolding(style.prototype()).minimumSchemaVersion();
    return style.validated();
}

Result<AnnotationStyle, AnnotationStyle::Failure> AnnotationStyle::validated() const {
    if (schemaVersion < 1 || schemaVersion > largestSchemaVersion)
        return failure(DocumentFailure::unsupportedVersion);
    if (kind == AnnotationKind::image)
        return refusedDocument;
    const EditState edits = editsHolding(prototype());
    if (auto checked = edits.validated(PixelSize{1, 1}); !checked)
        return passed<AnnotationStyle>(checked.error());
    if (schemaVersion < edits.minimumSchemaVersion() || appearance.numberValue != 1)
        return refusedDocument;
    return *this;
}

Annotation AnnotationStyle::prototype() const {
    Annotation sample(kind);
    sample.points = prototypePoints(kind);
    sample.color = color;
    sample.lineWidth = lineWidth;
    sample.fontSize = fontSize;
    sample.fontWeight = fontWeight;
    sample.fillStyle = fillStyle;
    sample.opacity = opacity;
    sample.redactionStyle = redactionStyle;
    sample.mosaicBlockSize = mosaicBlockSize;
    sample.appearance = appearance;
    return sample;
}

Result<Annotation, AnnotationStyle::Failure>
AnnotationStyle::applying(const Annotation& annotation, const PixelRect& canvasRect) const {
    VISTREL_TRY(std::ignore, validated());
    if (annotation.kind != kind || annotation.isLocked)
        return refusedDocument;
    Annotation styled = annotation;
    styled.color = color;
    styled.lineWidth = lineWidth;
    styled.fontSize = fontSize;
    styled.fontWeight = fontWeight;
    styled.fillStyle = fillStyle;
    styled.opacity = opacity;
    styled.redactionStyle = redactionStyle;
    styled.mosaicBlockSize = mosaicBlockSize;
    styled.appearance = appearance;
    styled.appearance.numberValue = annotation.appearance.numberValue;
    const bool isText = kind == AnnotationKind::text || kind == AnnotationKind::callout;
    if (!isText ||
        (styled.fontSize == annotation.fontSize && styled.fontWeight == annotation.fontWeight &&
         styled.appearance == annotation.appearance))
        return styled;
    // A callout without points has no anchor to keep, and so no box to refit.
    if (kind == AnnotationKind::callout && annotation.points.empty())
        return refusedDocument;
    const PixelRect anchor =
        kind == AnnotationKind::callout
            ? MarkupGeometry::calloutTextRect(annotation.points).value_or(PixelRect{})
            : AnnotationGeometry::bounds(annotation);
    const std::optional<PixelRect> fitted = TextAnnotationLayout::fittedBounds(
        annotation.text, styled.fontSize, styled.fontWeight, styled.appearance, anchor, canvasRect);
    if (!fitted)
        return refusedDocument;
    std::vector<PixelPoint> corners = {{fitted->x, fitted->y},
                                       {fitted->x + fitted->width, fitted->y + fitted->height}};
    if (kind == AnnotationKind::callout)
        corners.insert(corners.begin(), annotation.points.front());
    styled.points = std::move(corners);
    return styled;
}

Result<AnnotationCommands::Change, AnnotationStyle::Failure>
AnnotationStyle::applying(const AnnotationCommands::Selection& selection, const EditState& edits,
                          const PixelRect& canvasRect) const {
    VISTREL_TRY(const AnnotationCommands::Selection expanded,
                AnnotationCommands::expandedSelection(selection, edits));
    if (expanded.isEmpty())
        return refusedDocument;
    EditState next = edits;
    for (Annotation& annotation : next.annotations)
        if (expanded.contains(annotation.id)) {
            VISTREL_TRY(annotation, applying(annotation, canvasRect));
        }
    return AnnotationCommands::Change{std::move(next), expanded};
}

OrderedJson AnnotationStyle::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["schemaVersion"] = schemaVersion;
    json["kind"] = rawValueJson(kind);
    json["color"] = color.toJson();
    json["lineWidth"] = lineWidth;
    json["fontSize"] = fontSize;
    json["fontWeight"] = rawValueJson(fontWeight);
    json["fillStyle"] = rawValueJson(fillStyle);
    json["opacity"] = opacity;
    json["redactionStyle"] = rawValueJson(redactionStyle);
    json["mosaicBlockSize"] = mosaicBlockSize;
    json["appearance"] = appearance.toJson();
    return json;
}

AnnotationStyle AnnotationStyle::fromJson(const OrderedJson& json) {
    AnnotationStyle style;
    style.schemaVersion = readInt64(requiredField(json, "schemaVersion"));
    style.kind = readRawValue<AnnotationKind>(requiredField(json, "kind"));
    style.color = InkColor::fromJson(requiredField(json, "color"));
    style.lineWidth = readDouble(requiredField(json, "lineWidth"));
    style.fontSize = readDouble(requiredField(json, "fontSize"));
    style.fontWeight = readRawValue<AnnotationFontWeight>(requiredField(json, "fontWeight"));
    style.fillStyle = readRawValue<ShapeFillStyle>(requiredField(json, "fillStyle"));
    style.opacity = readDouble(requiredField(json, "opacity"));
    style.redactionStyle = readRawValue<RedactionStyle>(requiredField(json, "redactionStyle"));
    style.mosaicBlockSize = readDouble(requiredField(json, "mosaicBlockSize"));
    style.appearance = AnnotationAppearance::fromJson(requiredField(json, "appearance"));
    return style;
}

} // namespace vistrel
