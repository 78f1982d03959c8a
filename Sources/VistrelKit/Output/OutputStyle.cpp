#include "VistrelKit/Output/OutputStyle.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/RangeCheck.h"

#include <cmath>

namespace vistrel {

std::optional<OutputTransform::Rotation>
OutputTransform::rotationFromRawValue(std::int64_t degrees) {
    for (const Rotation rotation : allRotations)
        if (static_cast<std::int64_t>(rotation) == degrees)
            return rotation;
    return std::nullopt;
}

OrderedJson OutputTransform::toJson() const {
    return OrderedJson{{"rotation", static_cast<int>(rotation)},
                       {"flipHorizontal", flipHorizontal},
                       {"flipVertical", flipVertical}};
}

OutputTransform OutputTransform::fromJson(const OrderedJson& json) {
    const auto rotation = rotationFromRawValue(readInt64(requiredField(json, "rotation")));
    if (!rotation)
        throw JsonDecodeError("rotation is not 0, 90, 180 or 270");
    return OutputTransform{*rotation, readBool(requiredField(json, "flipHorizontal")),
                           readBool(requiredField(json, "flipVertical"))};
}

Result<OutputFrame, DocumentFailure> OutputFrame::validated() const {
    const bool valid = isFiniteWithin(padding, 0, 4096) && padding == std::round(padding) &&
                       isFiniteWithin(cornerRadius, 0, 4096) && isFiniteWithin(opacity, 0, 1) &&
                       color.hasUnitComponents() && secondaryColor.hasUnitComponents() &&
                       (background != Background::image || image.has_value());
    // The shadow rules are those of an appearance that holds the shadow.
    if (!valid || !AnnotationAppearance{.shadow = shadow}.validated())
        return failure(DocumentFailure::invalid);
    return *this;
}

OrderedJson OutputFrame::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["padding"] = padding;
    json["cornerRadius"] = cornerRadius;
    json["background"] = rawValueJson(background);
    json["color"] = color.toJson();
    json["secondaryColor"] = secondaryColor.toJson();
    json["opacity"] = opacity;
    if (image)
        json["image"] = image->toJson();
    json["shadow"] = shadow.toJson();
    return json;
}

OutputFrame OutputFrame::fromJson(const OrderedJson& json) {
    OutputFrame frame;
    frame.padding = readDouble(requiredField(json, "padding"));
    frame.cornerRadius = readDouble(requiredField(json, "cornerRadius"));
    frame.background = readRawValue<Background>(requiredField(json, "background"));
    frame.color = InkColor::fromJson(requiredField(json, "color"));
    frame.secondaryColor = InkColor::fromJson(requiredField(json, "secondaryColor"));
    frame.opacity = readDouble(requiredField(json, "opacity"));
    if (const OrderedJson* image = presentField(json, "image"))
        frame.image = DocumentAssetReference::fromJson(*image);
    frame.shadow = AnnotationShadow::fromJson(requiredField(json, "shadow"));
    return frame;
}

OrderedJson OutputStyle::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["transform"] = transform.toJson();
    if (frame)
        json["frame"] = frame->toJson();
    return json;
}

OutputStyle OutputStyle::fromJson(const OrderedJson& json) {
    OutputStyle style{OutputTransform::fromJson(requiredField(json, "transform")), std::nullopt};
    if (const OrderedJson* frame = presentField(json, "frame"))
        style.frame = OutputFrame::fromJson(*frame);
    return style;
}

} // namespace vistrel
