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

ClipRecordingWindowSnapshot windowSnapshot(const ShareableWindow& window) {
    std::optional<std::int32_t> owner;
    if (window.owningApplication)
        owner = window.owningApplication->processID;
    return {window.windowID, owner, window.isOnScreen, window.frame};
}

Task<std::optional<ClipRecordingWindowSnapshot>> systemWindow(ScreenCapture& capture,
                                                              std::uint32_t windowID) {
    const std::optional<ShareableWindow> window = co_await capture.shareableWindow(windowID);
    if (!window)
        co_return std::nullopt;
    co_return windowSnapshot(*window);
}

Task<bool> matchesContent(ClipRecordingTargetEnvironment environment, ClipCaptureTarget target) {
    const auto ownPID = std::int32_t(getpid());
    if (target.windowID) {
        const std::optional<ClipRecordingWindowSnapshot> window =
            co_await environment.window(*target.windowID);
        std::vector<ClipRecordingWindowSnapshot> windows;
        if (window)
            windows.push_back(*window);
        co_return ClipRecordingTargetPolicy::matches(target, {}, windows, true, ownPID);
    }
    const ClipRecordingContentSnapshot current = co_await environment.content();
    co_return ClipRecordingTargetPolicy::matches(target, current.displays, current.windows, true,
                                                 ownPID);
}

} // namespace

ClipRecordingTargetEnvironment ClipRecordingTargetEnvironment::system(ScreenCapture& capture) {
    ClipRecordingTargetEnvironment environment;
    environment.displays = [&capture] { return readScreens(capture.displays()); };
    environment.content = [&capture] { return systemContent(capture); };
    environment.window = [&capture](std::uint32_t windowID) {
        return systemWindow(capture, windowID);
    };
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
    for (const ShareableWindow& window : content.windows)
        snapshot.windows.push_back(windowSnapshot(window));
    return snapshot;
}

Task<bool> ClipRecordingTargetEnvironment::targetMatches(ClipCaptureTarget target) const {
    return matchesContent(*this, std::move(target));
}

} // namespace vistrel
