#include "Platform/ScreenCapture/ContentFilter.h"

namespace vistrel {

ContentFilter ContentFilter::display(ShareableDisplay display,
                                     std::vector<std::int32_t> excludedProcessIDs) {
    return ContentFilter(Display{std::move(display), std::move(excludedProcessIDs)});
}

ContentFilter ContentFilter::window(ShareableWindow window) {
    return ContentFilter(Window{std::move(window)});
}

Rect ContentFilter::contentRect() const {
    const Rect frame =
        displayContent() ? displayContent()->display.frame : windowContent()->window.frame;
    return Rect(0, 0, frame.width(), frame.height());
}

double ContentFilter::pointPixelScale() const {
    if (const Window* window = windowContent())
        return window->window.pointPixelScale;
    return displayContent()->display.pointPixelScale;
}

} // namespace vistrel
