#include "VistrelKit/Document/Annotation.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vistrel {

namespace {

constexpr double defaultMosaicBlockSize = 12;
constexpr double highlightOpacity = 0.32;

// Every field but the text, which compares as canonically equivalent.
auto comparableFields(const Annotation& a) {
    return std::tie(a.id, a.kind, a.points, a.color, a.lineWidth, a.fontSize, a.fontWeight,
                    a.fillStyle, a.opacity, a.redactionStyle, a.mosaicBlockSize, a.appearance,
                    a.image, a.imageReference, a.magnifierSource, a.groupID, a.isLocked);
}

} // namespace

QFont::Weight qtFontWeight(AnnotationFontWeight weight) {
    switch (weight) {
    case AnnotationFontWeight::regular:
        return QFont::Normal;
    case AnnotationFontWeight::medium:
        return QFont::Medium;
    case AnnotationFontWeight::semibold:
        return QFont::DemiBold;
    case AnnotationFontWeight::bold:
        return QFont::Bold;
    }
    return QFont::DemiBold;
}

std::vector<double> AnnotationFontSize::options(double including) {
    std::vector<double> sizes(presets.begin(), presets.end());
    const bool usable = std::isfinite(including) && including >= 4 && including <= 2048;
    if (usable && std::find(sizes.begin(), sizes.end(), including) == sizes.end()) {
        sizes.push_back(including);
        std::sort(sizes.begin(), sizes.end());
    }
    return sizes;
}

Annotation::Annotation(AnnotationKind kind)
    : kind(kind)
    , opacity(defaultOpacity(kind)) {
}

double Annotation::defaultOpacity(AnnotationKind kind) {
    return kind == AnnotationKind::highlight ? highlightOpacity : 1.0;
}

bool Annotation::usesMarkupStyles() const {
    switch (kind) {
    case AnnotationKind::line:
    case AnnotationKind::number:
    case AnnotationKind::magnifier:
    case AnnotationKind::spotlight:
    case AnnotationKind::image:
        return true;
    default:
        break;
    }
    return appearance != AnnotationAppearance() || image.has_value() ||
           fillStyle == ShapeFillStyle::solidOutline || redactionStyle == RedactionStyle::blur;
}

std::optional<QUuid> Annotation::imageResourceID() const {
    if (image)
        return image->id();
    if (imageReference)
        return imageReference->id();
    return std::nullopt;
}

std::optional<QString> Annotation::imageContentIdentity() const {
    if (image)
        return image->contentIdentity();
    if (imageReference)
        return imageReference->digest();
    return std::nullopt;
}

OrderedJson Annotation::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = encodeUuid(id);
    json["kind"] = rawValueJson(kind);
    json["points"] = PixelPoint::listToJson(points);
    json["color"] = color.toJson();
    json["lineWidth"] = lineWidth;
    json["text"] = text.toStdString();
    json["fontSize"] = fontSize;
    if (fontWeight != AnnotationFontWeight::semibold)
        json["fontWeight"] = rawValueJson(fontWeight);
    if (fillStyle != ShapeFillStyle::outline)
        json["fillStyle"] = rawValueJson(fillStyle);
    if (opacity != defaultOpacity(kind))
        json["opacity"] = opacity;
    if (redactionStyle != RedactionStyle::solid)
        json["redactionStyle"] = rawValueJson(redactionStyle);
    if (mosaicBlockSize != defaultMosaicBlockSize)
        json["mosaicBlockSize"] = mosaicBlockSize;
    if (appearance != AnnotationAppearance())
        json["appearance"] = appearance.toJson();
    if (image)
        json["image"] = image->toJson();
    if (magnifierSource)
        json["magnifierSource"] = magnifierSource->toJson();
    if (groupID)
        json["groupID"] = encodeUuid(*groupID);
    if (isLocked)
        json["isLocked"] = true;
    if (imageReference)
        json["imageReference"] = imageReference->toJson();
    return json;
}

Annotation Annotation::fromJson(const OrderedJson& json) {
    const QUuid id = readUuid(requiredField(json, "id"));
    Annotation annotation(readRawValue<AnnotationKind>(requiredField(json, "kind")));
    annotation.id = id;
    annotation.points = PixelPoint::listFromJson(requiredField(json, "points"));
    annotation.color = InkColor::fromJson(requiredField(json, "color"));
    annotation.lineWidth = readDouble(requiredField(json, "lineWidth"));
    annotation.text = QString::fromStdString(readString(requiredField(json, "text")));
    annotation.fontSize = readDouble(requiredField(json, "fontSize"));

    // Missing keys take the starting values; a null is a failure, not a default.
    if (const OrderedJson* weight = optionalField(json, "fontWeight"))
        annotation.fontWeight = readRawValue<AnnotationFontWeight>(*weight);
    if (const OrderedJson* fill = optionalField(json, "fillStyle"))
        annotation.fillStyle = readRawValue<ShapeFillStyle>(*fill);
    if (const OrderedJson* opacity = optionalField(json, "opacity"))
        annotation.opacity = readDouble(*opacity);
    if (const OrderedJson* redaction = optionalField(json, "redactionStyle"))
        annotation.redactionStyle = readRawValue<RedactionStyle>(*redaction);
    if (const OrderedJson* blockSize = optionalField(json, "mosaicBlockSize"))
        annotation.mosaicBlockSize = readDouble(*blockSize);
    if (const OrderedJson* appearance = optionalField(json, "appearance"))
        annotation.appearance = AnnotationAppearance::fromJson(*appearance);

    // Missing and null both mean none.
    if (const OrderedJson* image = presentField(json, "image"))
        annotation.image = AnnotationImage::fromJson(*image);
    if (const OrderedJson* reference = presentField(json, "imageReference"))
        annotation.imageReference = DocumentAssetReference::fromJson(*reference);
    if (const OrderedJson* source = presentField(json, "magnifierSource"))
        annotation.magnifierSource = PixelPoint::fromJson(*source);
    if (const OrderedJson* group = presentField(json, "groupID"))
        annotation.groupID = readUuid(*group);
    if (const OrderedJson* locked = presentField(json, "isLocked"))
        annotation.isLocked = readBool(*locked);
    return annotation;
}

bool Annotation::operator==(const Annotation& other) const {
    return comparableFields(*this) == comparableFields(other) &&
           UnicodeText::canonicallyEqual(text, other.text);
}

} // namespace vistrel
