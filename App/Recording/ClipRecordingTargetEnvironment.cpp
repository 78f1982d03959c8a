#include "App/Recording/ClipRecordingTargetEnvironment.h"

#include "App/Recording/ClipRecordingTargetPolicy.h"

#include "Platform/ScreenCapture/ScreenCapture.h"

#include <algorithm>

#include <unistd.h>

namespace vistrel {

namespace {

Task<ClipRecordingContentSnapshot> systemContent(ScreenCapture& capture) {
    const ShareableContent content = co_await capture.shareableContent();
    co_return ClipRecordingTargetEnvironment::snapshot(capture.displays(), content);
}

Task<bool> matchesContent(std::function<Task<ClipRecordingContentSnapshot>()> content,
                          ClipCaptureTarget target) {
    const ClipRecordingContentSnapshot current = co_await content();
    co_return ClipRecordingTargetPolicy::matches(target, current.displays, current.windows, true,
                                                 std::int32_t(getpid()));
}

} // namespace

ClipRecordingTargetEnvironment ClipRecordingTargetEnvironment::system(ScreenCapture& capture) {
    ClipRecordingTargetEnvironment environment;
    environment.displays = [&capture] { return readScreens(capture.displays()); };
    environment.content = [&capture] { return systemContent(capture); };
    return environment;
}

std::vector<ClipRecordingDisplaySnapshot>
ClipRecordingTargetEnvironment::readScreens(const std::vector<ScreenDisplay>& screens) {
    std::vector<ClipRecordingDisplaySnapshot> displays;
    displays.reserve(screens.size());
    for (const ScreenDisplay& screen : screens)
        displays.push_back({screen.displayID, screen.frame, screen.scale,
                            screen.physicalPixelSize(), std::nullopt, std::nullopt});
    return displays;
}

ClipRecordingContentSnapshot
ClipRecordingTargetEnvironment::snapshot(const std::vector<ScreenDisplay>& screens,
                                         const ShareableContent& content) {
    const std::vector<ClipRecordingDisplaySnapshot> current = readScreens(screens);
    ClipRecordingContentSnapshot snapshot;
    for (const ShareableDisplay& shared : content.displays) {
        const auto screen = std::find_if(
            current.begin(), current.end(),
            [&](const ClipRecordingDisplaySnapshot& s) { return s.id == shared.displayID; });
        if (screen == current.end())
            continue;
        ClipRecordingDisplaySnapshot display = *screen;
        display.shareableFrame = shared.frame;
        display.shareableSize = PixelSize{shared.width, shared.height};
        snapshot.displays.push_back(display);
    }
    snapshot.windows.reserve(content.windows.size());
    for (const ShareableWindow& window : content.windows) {
        std::optional<std::int32_t> owner;
        if (window.owningApplication)
            owner = window.owningApplication->processID;
        snapshot.windows.push_back({window.windowID, owner, window.isOnScreen, window.frame});
    }
    return snapshot;
}

Task<bool> ClipRecordingTargetEnvironment::targetMatches(ClipCaptureTarget target) const {
    return matchesContent(content, std::move(target));
}

} // namespace vistrel
