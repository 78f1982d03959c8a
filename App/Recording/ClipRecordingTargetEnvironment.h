#pragma once

#include "App/Recording/ClipCaptureTarget.h"
#include "App/Recording/ClipRecordingContentSnapshot.h"

#include "VistrelKit/Runtime/Task.h"

#include <functional>
#include <optional>
#include <vector>

namespace vistrel {

class ScreenCapture;
struct ScreenDisplay;
struct ShareableContent;

// Where a recording reads the screens and the shareable content it checks its target against.
struct ClipRecordingTargetEnvironment {
    // The screens now, without shareable fields.
    std::function<std::vector<ClipRecordingDisplaySnapshot>()> displays;
    // Fresh content: the displays the capture layer shares, with their shareable fields, and
    // every window; the capture layer's error is rethrown.
    std::function<Task<ClipRecordingContentSnapshot>()> content;
    // One window read fresh, none when it is not listed: what a window target's check needs.
    std::function<Task<std::optional<ClipRecordingWindowSnapshot>>(std::uint32_t windowID)> window;

    // Over the capture layer, which must outlive the environment.
    static ClipRecordingTargetEnvironment system(ScreenCapture& capture);

    static std::vector<ClipRecordingDisplaySnapshot>
    readScreens(const std::vector<ScreenDisplay>& screens);
    // A shared display without a screen of the same id is left out.
    static ClipRecordingContentSnapshot snapshot(const std::vector<ScreenDisplay>& screens,
                                                 const ShareableContent& content);

    // Whether `target` still matches freshly read content, shareable fields included; a
    // window of this process never does. A window target reads only its window.
    Task<bool> targetMatches(ClipCaptureTarget target) const;
};

} // namespace vistrel
