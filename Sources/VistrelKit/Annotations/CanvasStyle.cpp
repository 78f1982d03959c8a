#include "VistrelKit/Annotations/CanvasStyle.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/RangeCheck.h"

namespace vistrel {

OrderedJson CanvasBorder::toJson() const {
    return OrderedJson{{"enabled", enabled},
                       {"width", width},
                       {"color", color.toJson()},
                       {"opacity", opacity},
                       {"cornerRadius", cornerRadius}};
}

CanvasBorder CanvasBorder::fromJson(const OrderedJson& json) {
    return CanvasBorder{readBool(requiredField(json, "enabled")),
                        readDouble(requiredField(json, "width")),
                        InkColor::fromJson(requiredField(json, "color")),
                        readDouble(requiredField(json, "opacity")),
                        readDouble(requiredField(json, "cornerRadius"))};
}

Result<CanvasStyle, DocumentFailure> CanvasStyle::validated() const {
    const bool valid = fill.hasUnitComponents() && border.color.hasUnitComponents() &&
                       isFiniteWithin(opacity, 0, 1) && isFiniteWithin(border.width, 0, 1024) &&
                       isFiniteWithin(border.opacity, 0, 1) &&
                       isFiniteWithin(border.cornerRadius, 0, 4096);
    if (!valid)
        return failure(DocumentFailure::invalid);
    return *this;
}

OrderedJson CanvasStyle::toJson() const {
    return OrderedJson{{"fill", fill.toJson()}, {"opacity", opacity}, {"border", border.toJson()}};
}

CanvasStyle CanvasStyle::fromJson(const OrderedJson& json) {
    return CanvasStyle{InkColor::fromJson(requiredField(json, "fill")),
                       readDouble(requiredField(json, "opacity")),
                       CanvasBorder::fromJson(requiredField(json, "border"))};
}

} // namespace vistrel
