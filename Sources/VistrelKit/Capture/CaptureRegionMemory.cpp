#include "VistrelKit/Capture/CaptureRegionMemory.h"

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Foundation/Json.h"

#include <cmath>
#include <limits>

namespace vistrel {

namespace {

PixelRect pixelRect(const Rect& rect) {
    return {rect.minX(), rect.minY(), rect.width(), rect.height()};
}

Rect rect(const PixelRect& pixels) {
    return Rect(pixels.x, pixels.y, pixels.width, pixels.height);
}

constexpr qsizetype maximumStoredBytes = 4'096;

bool isValidFrame(const Rect& frame) {
    return std::isfinite(frame.minX()) && std::isfinite(frame.minY()) &&
           std::isfinite(frame.maxX()) && std::isfinite(frame.maxY()) &&
           std::isfinite(frame.width()) && std::isfinite(frame.height()) && frame.width() > 0 &&
           frame.height() > 0;
}

bool contains(const Rect& frame, const Rect& selection) {
    return selection.minX() >= frame.minX() && selection.minY() >= frame.minY() &&
           selection.maxX() <= frame.maxX() && selection.maxY() <= frame.maxY();
}

bool isValid(const CaptureRegionMemory& memory) {
    if (memory.displayID == 0 || !isValidFrame(rect(memory.displayFrame)) ||
        !ImageAsset::isWithinLimits(memory.imageSize))
        return false;
    const auto whole = memory.pixels.integralClamped(memory.imageSize);
    return whole && *whole == memory.pixels;
}

} // namespace

std::optional<CaptureRegionMemory> CaptureRegionMemory::make(std::uint32_t displayID,
                                                             const Rect& displayFrame,
                                                             PixelSize imageSize,
                                                             const Rect& selection) {
    // A selection past the display's edge is not what the user confirmed: nothing is recorded.
    if (!isValidFrame(displayFrame) || !isValidFrame(selection) ||
        !contains(displayFrame.standardized(), selection.standardized()))
        return std::nullopt;
    const auto pixels = DisplayGeometry::pixels(selection, displayFrame, imageSize);
    if (!pixels)
        return std::nullopt;
    CaptureRegionMemory memory{currentVersion, displayID, pixelRect(displayFrame.standardized()),
                               imageSize, *pixels};
    if (!isValid(memory))
        return std::nullopt;
    return memory;
}

std::optional<CaptureRegionMemory>
CaptureRegionMemory::restored(const std::optional<QByteArray>& data) {
    if (!data || data->size() > maximumStoredBytes)
        return std::nullopt;
    const auto json = JsonText::parseOrdered(*data);
    if (!json)
        return std::nullopt;
    const auto decoded = decodeJson([&] {
        CaptureRegionMemory memory;
        memory.version = int(readInt64(requiredField(*json, "version")));
        if (memory.version != currentVersion)
            throw JsonDecodeError("unsupported version");
        const std::int64_t id = readInt64(requiredField(*json, "displayID"));
        if (id < 0 || id > std::numeric_limits<std::uint32_t>::max())
            throw JsonDecodeError("display id out of range");
        memory.displayID = std::uint32_t(id);
        memory.displayFrame = PixelRect::fromJson(requiredField(*json, "displayFrame"));
        memory.imageSize = PixelSize::fromJson(requiredField(*json, "imageSize"));
        memory.pixels = PixelRect::fromJson(requiredField(*json, "pixels"));
        return memory;
    });
    if (!decoded || !isValid(*decoded))
        return std::nullopt;
    return *decoded;
}

QByteArray CaptureRegionMemory::encoded() const {
    OrderedJson json = OrderedJson::object();
    json["version"] = version;
    json["displayID"] = displayID;
    json["displayFrame"] = displayFrame.toJson();
    json["imageSize"] = imageSize.toJson();
    json["pixels"] = pixels.toJson();
    const auto bytes = JsonText::serialize(json);
    return bytes ? *bytes : QByteArray();
}

std::optional<Rect> CaptureRegionMemory::restoredFrame(std::uint32_t id, const Rect& frame,
                                                       PixelSize size) const {
    if (id != displayID || frame.standardized() != rect(displayFrame) || size != imageSize)
        return std::nullopt;
    return DisplayGeometry::screenRect(pixels, frame, size);
}

} // namespace vistrel
