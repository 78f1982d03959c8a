#include "Platform/ScreenCapture/FakeScreenCapture.h"

namespace vistrel {

Task<ShareableContent> FakeScreenCapture::shareableContent() {
    ++contentRequests;
    if (auto gate = std::exchange(contentGate, std::nullopt))
        co_await *gate;
    if (contentError)
        throw *contentError;
    co_return content;
}

Task<std::optional<ShareableWindow>> FakeScreenCapture::shareableWindow(std::uint32_t windowID) {
    const ShareableContent current = co_await shareableContent();
    for (const ShareableWindow& window : current.windows)
        if (window.windowID == windowID)
            co_return window;
    co_return std::nullopt;
}

Task<QImage> FakeScreenCapture::captureImage(ContentFilter filter,
                                             StreamConfiguration configuration) {
    captures.push_back({filter, configuration});
    if (auto gate = std::exchange(captureGate, std::nullopt))
        co_await *gate;
    if (captureError)
        throw *captureError;
    QImage image;
    if (const ContentFilter::Display* display = filter.displayContent())
        image = displayImages[display->display.displayID];
    else
        image = windowImages[filter.windowContent()->window.windowID];
    co_return image;
}

QImage FakeScreenCapture::grabDisplayNow(const ScreenDisplay& display) {
    ++grabs;
    if (onGrab)
        onGrab(display);
    return displayImages[display.displayID];
}

std::shared_ptr<void> FakeScreenCapture::holdWindowContents() {
    ++liveHolds;
    return std::shared_ptr<void>(nullptr, [this](void*) { --liveHolds; });
}

} // namespace vistrel
