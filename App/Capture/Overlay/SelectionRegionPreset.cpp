#include "App/Capture/Overlay/SelectionRegionPreset.h"

namespace vistrel {

std::optional<SelectionRegionPreset>
SelectionRegionPreset::from(const std::optional<CaptureRegionPreset>& preset) {
    if (!preset)
        return std::nullopt;
    SelectionRegionPreset result;
    result.kind = preset->kind == CaptureRegionPreset::Kind::fixedPixels ? Kind::fixedPixels
                  : preset->kind == CaptureRegionPreset::Kind::ratio     ? Kind::ratio
                                                                         : Kind::previous;
    result.width = preset->width;
    result.height = preset->height;
    result.selection = [preset = *preset](const Rect& around, const Rect& bounds,
                                          PixelSize imageSize) {
        return preset.selection(around, bounds, imageSize);
    };
    return result;
}

} // namespace vistrel
