#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

namespace vistrel {

// The zoom and window frame with which the editor opens over an image shown on screen: the
// shot at the points per output pixel it was displayed with, in a window centred over it and
// kept on the visible frame. Screen geometry is y up.
struct EditorPresentation {
    double zoom = 1;
    Rect windowFrame;

    static EditorPresentation make(const Rect& imageFrame, const PixelRect& outputRect,
                                   const Rect& visibleFrame, Size minimumSize);

    bool operator==(const EditorPresentation&) const = default;
};

} // namespace vistrel
