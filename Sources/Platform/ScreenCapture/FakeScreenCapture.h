#pragma once

#include "Platform/PlatformError.h"
#include "Platform/ScreenCapture/ScreenCapture.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <map>
#include <optional>

namespace vistrel {

// A screen for tests: displays, windows and images set by the test. A gate, when set, holds
// the next call until the test opens it; errors, when set, are thrown instead of a result.
class FakeScreenCapture final : public ScreenCapture {
public:
    std::vector<ScreenDisplay> screenDisplays;
    ShareableContent content;
    // By display id, and by window id.
    std::map<std::uint32_t, QImage> displayImages;
    std::map<std::uint32_t, QImage> windowImages;
    std::unordered_map<std::uint32_t, int> order;
    Point pointer;

    std::optional<ParkedContinuation<>> contentGate;
    std::optional<ParkedContinuation<>> captureGate;
    std::optional<PlatformError> contentError;
    std::optional<PlatformError> captureError;

    // Called at every grab of a whole display, before it is answered.
    std::function<void(const ScreenDisplay&)> onGrab;
    // Called on the reading thread before the window order is answered.
    std::function<void()> onWindowOrder;

    int contentRequests = 0;
    int grabs = 0;
    int liveHolds = 0;
    struct Capture {
        ContentFilter filter;
        StreamConfiguration configuration;
    };
    std::vector<Capture> captures;

    std::vector<ScreenDisplay> displays() const override { return screenDisplays; }
    Task<ShareableContent> shareableContent() override;
    // The window of `content` with that id; counted as a content request.
    Task<std::optional<ShareableWindow>> shareableWindow(std::uint32_t windowID) override;
    Task<QImage> captureImage(ContentFilter filter, StreamConfiguration configuration) override;
    QImage grabDisplayNow(const ScreenDisplay& display) override;
    std::unordered_map<std::uint32_t, int> windowOrder() const override {
        if (onWindowOrder)
            onWindowOrder();
        return order;
    }
    Point pointerLocation() const override { return pointer; }
    std::shared_ptr<void> holdWindowContents() override;
};

} // namespace vistrel
