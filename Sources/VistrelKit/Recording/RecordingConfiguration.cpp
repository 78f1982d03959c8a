#include "VistrelKit/Recording/RecordingConfiguration.h"

#include "VistrelKit/Foundation/Json.h"

#include <algorithm>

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

namespace {

double bitsPerPixel(RecordingConfiguration::Quality quality) {
    switch (quality) {
    case RecordingConfiguration::Quality::compact:
        return 0.06;
    case RecordingConfiguration::Quality::balanced:
        return 0.12;
    case RecordingConfiguration::Quality::high:
        return 0.22;
    }
    return 0.12;
}

constexpr std::int64_t smallestSourceSide = 2;
constexpr std::int64_t largestSourceSide = 32'768;

std::int64_t evenSide(double scaled) {
    const auto side = static_cast<std::int64_t>(scaled);
    return std::max<std::int64_t>(side - side % 2, 2);
}

} // namespace

std::int64_t RecordingConfiguration::bitrate(PixelSize size) const {
    const double bits =
        double(size.width) * double(size.height) * double(fps) * bitsPerPixel(quality);
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(bits), 250'000, 80'000'000);
}

Result<PixelSize, ClipFailure> RecordingConfiguration::outputSize(PixelSize source) const {
    if (const auto valid = validated(); !valid)
        return failure(valid.error());
    const auto inRange = [](std::int64_t side) {
        return side >= smallestSourceSide && side <= largestSourceSide;
    };
    if (!inRange(source.width) || !inRange(source.height))
        return failure(ClipFailure::invalid);
    const double scale = std::min(1.0, double(static_cast<int>(resolution)) /
                                           double(std::max(source.width, source.height)));
    return PixelSize{evenSide(scale * double(source.width)),
                     evenSide(scale * double(source.height))};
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
