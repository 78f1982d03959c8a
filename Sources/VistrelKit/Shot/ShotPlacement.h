#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Foundation/UserDefaultsValue.h"

#include <optional>
#include <vector>

namespace vistrel {

// A screen as the shot windows see it, y up from the bottom left of the primary display.
struct ShotScreen {
    Rect frame;
    Rect visibleFrame;
    double scale = 1; // device pixels per point
    quint32 number = 0;
};

// Where and how large a shot's image is shown, in screen points.
struct ImagePlacement {
    Size desiredImageSize;
    Point center;
    double displayScale = 1;                    // points per output pixel, horizontally
    std::optional<double> captureVerticalScale; // vertically, while the captured size is kept
    Rect visibleFrame;
};

// The window geometry rules of a shot: pure functions of screens, sizes and frames.
namespace ShotPlacement {

constexpr double panelMargin = 54; // room for the frame's shadow and arrival ring
constexpr double barGap = 10;
constexpr Rect fallbackVisibleFrame{0, 0, 1280, 800};

struct Request {
    Size renderedSize; // output pixels
    std::optional<Rect> captureFrame;
    std::optional<Rect> displayCaptureFrame;
    std::optional<Point> center;
    bool keepsCapturePlacement = false;
    std::vector<ShotScreen> screens;
    Point mouse;
    std::optional<Rect> snapshotVisibleFrame;
    Rect lastVisibleFrame = fallbackVisibleFrame;
};

// The first placement of a new shot window.
ImagePlacement initial(const Request& request);

// The remembered image frame stored under "shot.frame.<ID>", when it is whole and positive.
std::optional<Rect> rememberedFrame(const std::optional<UserDefaultsValue>& stored);
UserDefaultsValue placementValue(const Rect& imageFrame);

// The remembered frame held within the visible frame: its width and centre decide.
ImagePlacement restored(const Rect& remembered, Size renderedSize, const Rect& visibleFrame);

// The landing frame of one display of an all-displays capture.
Rect compactFrame(const Rect& visibleFrame, double aspect);

// The screen whose frame shares the largest area with `rect`; the first on a tie.
std::optional<ShotScreen> screenFor(const Rect& rect, const std::vector<ShotScreen>& screens);
std::optional<ShotScreen> screenContaining(Point point, const std::vector<ShotScreen>& screens);

// Where the toolbar goes: centred under the image, above it when there is no room below. A
// whole-display shot always has it above the image, held inside the visible frame only
// sideways.
enum class BarPosition { belowWhereItFits, aboveImage };
Rect toolbarFrame(const Rect& imageFrame, Size barSize, const Rect& visibleFrame,
                  BarPosition position);

// The image frame moved and, when too large, scaled into the visible frame.
struct Constrained {
    Rect imageFrame;
    std::optional<double> scaleFactor; // set when the image had to shrink
};
Constrained constrained(const Rect& imageFrame, const Rect& visibleFrame);

} // namespace ShotPlacement

} // namespace vistrel
