#include "VistrelKit/Capture/WindowCaptureOptions.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

Result<WindowCaptureOptions, DocumentFailure> WindowCaptureOptions::validated() const {
    if (trimTransparentEdges && background != Background::transparent)
        return failure(DocumentFailure::invalid);
    return *this;
}

WindowCaptureOptions WindowCaptureOptions::forCapture(bool excludingShadow) const {
    WindowCaptureOptions options = *this;
    if (excludingShadow)
        options.includesShadow = false;
    return options;
}

OrderedJson WindowCaptureOptions::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["includesShadow"] = includesShadow;
    json["includesCursor"] = includesCursor;
    json["capturesOffscreenPortion"] = capturesOffscreenPortion;
    json["trimTransparentEdges"] = trimTransparentEdges;
    json["background"] = rawValueJson(background);
    return json;
}

WindowCaptureOptions WindowCaptureOptions::fromJson(const OrderedJson& json) {
    return {readBool(requiredField(json, "includesShadow")),
            readBool(requiredField(json, "includesCursor")),
            readBool(requiredField(json, "capturesOffscreenPortion")),
            readBool(requiredField(json, "trimTransparentEdges")),
            readRawValue<Background>(requiredField(json, "background"))};
}

} // namespace vistrel
