#pragma once

#include "Platform/ScreenCapture/ScreenCapture.h"

#include <memory>

namespace vistrel {

// The screen of an X11 session over XCB: displays from the RandR monitors (also those made
// with `xrandr --setmonitor`), windows from the window manager's stacking list
// (_NET_CLIENT_LIST_STACKING) or, without a window manager, from the root window's children,
// display images through MIT-SHM, window images through Composite and the pointer through
// XFixes. Displays take their scale from Qt's screen of the same name, so pixels and points
// agree with what Qt draws. An X11 session never refuses a capture.
class X11ScreenCapture final : public ScreenCapture {
public:
    // Opens its own connection to $DISPLAY; every call fails when that is not possible.
    X11ScreenCapture();
    ~X11ScreenCapture() override;

    std::vector<ScreenDisplay> displays() const override;
    Task<ShareableContent> shareableContent() override;
    Task<std::optional<ShareableWindow>> shareableWindow(std::uint32_t windowID) override;
    Task<QImage> captureImage(ContentFilter filter, StreamConfiguration configuration) override;
    QImage grabDisplayNow(const ScreenDisplay& display) override;
    std::unordered_map<std::uint32_t, int> windowOrder() const override;
    Point pointerLocation() const override;
    std::shared_ptr<void> holdWindowContents() override;

    struct Connection;

private:
    std::shared_ptr<Connection> m_connection;
};

} // namespace vistrel
