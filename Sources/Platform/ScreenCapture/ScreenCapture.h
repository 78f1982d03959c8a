#pragma once

#include "Platform/ScreenCapture/ContentFilter.h"
#include "Platform/ScreenCapture/ScreenDisplay.h"
#include "Platform/ScreenCapture/ShareableContent.h"
#include "Platform/ScreenCapture/StreamConfiguration.h"
#include "VistrelKit/Runtime/Task.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vistrel {

// The screen as the capture service reads it: the connected displays, what can be captured,
// still images of a display or a window, the window order and the pointer. Failures are
// thrown as PlatformError (domain ScreenCapture::errorDomain).
class ScreenCapture {
public:
    static inline const QString errorDomain = QStringLiteral("Vistrel.ScreenCapture");
    // The code of a capture the user has not allowed.
    static constexpr int userDeclined = -3801;

    virtual ~ScreenCapture() = default;

    // The screen list: the primary display first, then the others in the desktop's order.
    virtual std::vector<ScreenDisplay> displays() const = 0;

    // Displays and on-screen windows; desktop windows are left out.
    virtual Task<ShareableContent> shareableContent() = 0;

    // One window as shareableContent lists it (its own frame, no title), none when it would
    // not be listed; far cheaper than the whole content, for a check that runs every second.
    virtual Task<std::optional<ShareableWindow>> shareableWindow(std::uint32_t windowID) = 0;

    // One image of the filter's content, width by height pixels of the configuration.
    virtual Task<QImage> captureImage(ContentFilter filter, StreamConfiguration configuration) = 0;

    // The whole display at once, on the calling thread: what is on screen at this moment.
    virtual QImage grabDisplayNow(const ScreenDisplay& display) = 0;

    // Window id to its place in the on-screen stacking, 0 for the frontmost. Any thread.
    virtual std::unordered_map<std::uint32_t, int> windowOrder() const = 0;

    // In model space.
    virtual Point pointerLocation() const = 0;

    // While the returned hold lives, window images show each window's own pixels even where
    // other windows (an overlay of ours) cover it. Take it before covering anything.
    virtual std::shared_ptr<void> holdWindowContents() = 0;
};

} // namespace vistrel
