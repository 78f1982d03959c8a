#pragma once

#include "VistrelKit/Foundation/Rect.h"

#include <QString>

#include <cstdint>

namespace vistrel {

// One on-screen window an overlay offers for picking, as the window list reports it. The
// capture service keeps its own window record and finds it again by `windowID`.
struct SelectionWindow {
    std::uint32_t windowID = 0;
    // In points with the window list's orientation: origin at the top left of the primary
    // display, y downward, over all displays.
    Rect frame;
    // Empty when the window has none.
    QString title;

    bool operator==(const SelectionWindow&) const = default;
};

} // namespace vistrel
