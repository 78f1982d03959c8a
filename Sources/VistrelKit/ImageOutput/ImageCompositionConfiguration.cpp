#include "VistrelKit/ImageOutput/ImageCompositionConfiguration.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/RangeCheck.h"

namespace vistrel {

double ImageCompositionConfiguration::factor(Alignment alignment) {
    switch (alignment) {
    case Alignment::leading:
        return 0;
    case Alignment::center:
        return 0.5;
    case Alignment::trailing:
        break;
    }
    return 1;
}

Result<ImageCompositionConfiguration, DocumentFailure>
ImageCompositionConfiguration::validated() const {
    const bool valid = columns >= 1 && columns <= 16 && isFiniteWithin(spacing, 0, 1024) &&
                       isFiniteWithin(scale, 0.05, 4) && isFiniteWithin(overlayOpacity, 0, 1) &&
                       background.hasUnitComponents() && isFiniteWithin(backgroundOpacity, 0, 1);
    if (!valid)
        return failure(DocumentFailure::invalid);
    return *this;
}

OrderedJson ImageCompositionConfiguration::toJson() const {
    return OrderedJson{{"mode", rawValueJson(mode)},
                       {"columns", columns},
                       {"spacing", spacing},
                       {"alignment", rawValueJson(alignment)},
                       {"scale", scale},
                       {"overlayOpacity", overlayOpacity},
                       {"background", background.toJson()},
                       {"backgroundOpacity", backgroundOpacity}};
}

ImageCompositionConfiguration ImageCompositionConfiguration::fromJson(const OrderedJson& json) {
    return ImageCompositionConfiguration{readRawValue<Mode>(requiredField(json, "mode")),
                                         readInt64(requiredField(json, "columns")),
                                         readDouble(requiredField(json, "spacing")),
                                         readRawValue<Alignment>(requiredField(json, "alignment")),
                                         readDouble(requiredField(json, "scale")),
                                         readDouble(requiredField(json, "overlayOpacity")),
                                         InkColor::fromJson(requiredField(json, "background")),
                                         readDouble(requiredField(json, "backgroundOpacity"))};
}

} // namespace vistrel
