#include "VistrelKit/Recording/RecordingConfiguration.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

std::optional<RecordingConfiguration::Resolution>
RecordingConfiguration::resolutionWithLongEdge(std::int64_t longEdge) {
    for (const Resolution candidate : allResolutions)
        if (static_cast<std::int64_t>(candidate) == longEdge)
            return candidate;
    return std::nullopt;
}

Result<RecordingConfiguration, ClipFailure> RecordingConfiguration::validated() const {
    if (fps != 15 && fps != 30 && fps != 60)
        return failure(ClipFailure::invalid);
    return *this;
}

OrderedJson RecordingConfiguration::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["fps"] = fps;
    json["quality"] = rawValueJson(quality);
    json["resolution"] = static_cast<int>(resolution);
    json["systemAudio"] = systemAudio;
    json["showsClicks"] = showsClicks;
    json["showsShortcuts"] = showsShortcuts;
    return json;
}

RecordingConfiguration RecordingConfiguration::fromJson(const OrderedJson& json) {
    RecordingConfiguration configuration;
    configuration.fps = readInt64(requiredField(json, "fps"));
    configuration.quality = readRawValue<Quality>(requiredField(json, "quality"));
    const auto longEdge = resolutionWithLongEdge(readInt64(requiredField(json, "resolution")));
    if (!longEdge)
        throw JsonDecodeError("unknown resolution");
    configuration.resolution = *longEdge;
    configuration.systemAudio = readBool(requiredField(json, "systemAudio"));
    configuration.showsClicks = readBool(requiredField(json, "showsClicks"));
    configuration.showsShortcuts = readBool(requiredField(json, "showsShortcuts"));
    return configuration;
}

} // namespace vistrel
