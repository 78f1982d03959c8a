#pragma once

#include "Platform/ScreenCapture/ShareableContent.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace vistrel {

// What one capture shows: a whole display, or one window by itself.
class ContentFilter {
public:
    struct Display {
        ShareableDisplay display;
        // Programs whose windows the image should leave out. X11 draws every window into the
        // display image, so the capture service grabs before its own windows appear.
        std::vector<std::int32_t> excludedProcessIDs;
    };
    struct Window {
        ShareableWindow window;
    };

    static ContentFilter display(ShareableDisplay display,
                                 std::vector<std::int32_t> excludedProcessIDs = {});
    // The window alone, wherever it lies on the desktop.
    static ContentFilter window(ShareableWindow window);

    const Display* displayContent() const { return std::get_if<Display>(&m_content); }
    const Window* windowContent() const { return std::get_if<Window>(&m_content); }

    // The captured area in points, at the origin.
    Rect contentRect() const;
    // Pixels per point of the captured content.
    double pointPixelScale() const;

private:
    explicit ContentFilter(std::variant<Display, Window> content)
        : m_content(std::move(content)) {}

    std::variant<Display, Window> m_content;
};

} // namespace vistrel
