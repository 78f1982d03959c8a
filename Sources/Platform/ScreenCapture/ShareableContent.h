#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel {

// Every frame here is in the global screen space of the models: points, origin at the bottom
// left of the primary display, y upward.

// One display the screen can be captured from.
struct ShareableDisplay {
    std::uint32_t displayID = 0;
    Rect frame;
    // The frame's size in whole points.
    int width = 0;
    int height = 0;
    // Device pixels per point.
    double pointPixelScale = 1;

    bool operator==(const ShareableDisplay&) const = default;
};

// A running program that owns windows.
struct ShareableApplication {
    std::int32_t processID = 0;

    bool operator==(const ShareableApplication&) const = default;
};

// One window on screen. Window layers: 0 for ordinary windows, above 0 for windows kept above
// them (docks, panels, menus, notifications), below 0 for windows kept below.
struct ShareableWindow {
    std::uint32_t windowID = 0;
    Rect frame;
    QString title;
    std::optional<ShareableApplication> owningApplication;
    bool isOnScreen = false;
    int windowLayer = 0;
    // Pixels per point of the display that shows most of the window.
    double pointPixelScale = 1;

    bool operator==(const ShareableWindow&) const = default;
};

// What can be captured now: displays, on-screen windows without the desktop, their owners.
struct ShareableContent {
    std::vector<ShareableDisplay> displays;
    std::vector<ShareableWindow> windows;
    std::vector<ShareableApplication> applications;
};

} // namespace vistrel
