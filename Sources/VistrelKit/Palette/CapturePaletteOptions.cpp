#include "VistrelKit/Palette/CapturePaletteOptions.h"

#include <algorithm>

namespace vistrel::CapturePaletteOptions {

namespace {

using Kind = CaptureRegionPreset::Kind;
using Mode = CapturePalette::Mode;

const std::array<std::optional<CaptureRegionPreset>, customSizeIndex> listedSizes = {
    std::nullopt,
    CaptureRegionPreset{Kind::fixedPixels, 640, 480},
    CaptureRegionPreset{Kind::fixedPixels, 1280, 720},
    CaptureRegionPreset{Kind::fixedPixels, 1920, 1080},
    CaptureRegionPreset{Kind::ratio, 1, 1},
    CaptureRegionPreset{Kind::ratio, 4, 3},
    CaptureRegionPreset{Kind::ratio, 16, 9},
};
const CaptureRegionPreset customSize{Kind::fixedPixels, 640, 400};

template <class List>
std::optional<typename List::value_type> at(const List& list, std::int64_t index) {
    if (index < 0 || index >= std::int64_t(list.size()))
        return std::nullopt;
    return list[std::size_t(index)];
}

} // namespace

std::optional<CaptureRegionPreset> sizePreset(int index) {
    if (index == customSizeIndex)
        return customSize;
    return at(listedSizes, index).value_or(std::nullopt);
}

int sizeIndex(const std::optional<CaptureRegionPreset>& preset) {
    const auto found = std::find(listedSizes.begin(), listedSizes.end(), preset);
    return found == listedSizes.end() ? customSizeIndex : int(found - listedSizes.begin());
}

bool showsCustomSize(const std::optional<CaptureRegionPreset>& preset) {
    return sizeIndex(preset) == customSizeIndex;
}

bool showsSize(Mode mode) {
    return mode == Mode::region || mode == Mode::recordRegion || mode == Mode::scroll;
}

bool showsWindow(Mode mode) {
    return mode == Mode::window;
}

bool showsRecording(Mode mode) {
    return CapturePalette::isRecording(mode);
}

int frameRateIndex(std::int64_t fps) {
    return fps == 15 ? 0 : fps == 60 ? 2 : 1;
}

std::optional<CapturePalette::Configuration>
applied(const CapturePalette::Configuration& configuration, int control, std::int64_t value) {
    CapturePalette::Configuration changed = configuration;
    RecordingConfiguration recording = configuration.recording.value_or(RecordingConfiguration());
    WindowCaptureOptions window = configuration.windowOptions.value_or(WindowCaptureOptions());
    const bool on = value != 0;
    const CaptureRegionPreset current = configuration.regionPreset.value_or(customSize);

    switch (static_cast<Control>(control)) {
    case Control::delay: {
        const auto delay = at(CapturePalette::allDelays, value);
        if (!delay)
            return std::nullopt;
        changed.delay = *delay;
        break;
    }
    case Control::size:
        if (value < 0 || value > customSizeIndex)
            return std::nullopt;
        changed.regionPreset = sizePreset(int(value));
        break;
    case Control::windowShadow:
        window.includesShadow = on;
        break;
    case Control::windowCursor:
        window.includesCursor = on;
        break;
    case Control::resolution: {
        const auto resolution = at(RecordingConfiguration::allResolutions, value);
        if (!resolution)
            return std::nullopt;
        recording.resolution = *resolution;
        break;
    }
    case Control::frameRate: {
        const auto fps = at(frameRates, value);
        if (!fps)
            return std::nullopt;
        recording.fps = *fps;
        break;
    }
    case Control::quality: {
        const auto quality = at(allCases<RecordingConfiguration::Quality>(), value);
        if (!quality)
            return std::nullopt;
        recording.quality = *quality;
        break;
    }
    case Control::microphone:
        changed.microphone = on;
        break;
    case Control::systemAudio:
        recording.systemAudio = on;
        break;
    case Control::pointer:
        changed.showsPointer = on;
        break;
    case Control::clicks:
        recording.showsClicks = on;
        break;
    case Control::shortcuts:
        recording.showsShortcuts = on;
        break;
    case Control::customWidth:
        changed.regionPreset = CaptureRegionPreset{Kind::fixedPixels, value, current.height};
        break;
    case Control::customHeight:
        changed.regionPreset = CaptureRegionPreset{Kind::fixedPixels, current.width, value};
        break;
    default:
        return std::nullopt;
    }
    if (changed.regionPreset && !changed.regionPreset->hasValidSize())
        return std::nullopt;
    changed.recording = recording;
    changed.windowOptions = window;
    return changed;
}

double height(const CapturePalette::Configuration& configuration) {
    double y = 64;
    if (showsSize(configuration.mode))
        y += showsCustomSize(configuration.regionPreset) ? 94 : 62;
    if (showsWindow(configuration.mode))
        y += 94;
    if (showsRecording(configuration.mode))
        y += 222;
    return y + 6;
}

} // namespace vistrel::CapturePaletteOptions
