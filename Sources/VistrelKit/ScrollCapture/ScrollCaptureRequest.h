#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/ScrollCapture/ScrollFrameIdentity.h"

#include <QImage>
#include <QString>

#include <functional>

namespace vistrel {

// A confirmed scrolling-capture area, handed from the capture service to the scrolling capture.
struct ScrollCaptureRequest {
    ScrollFrameIdentity identity;
    // The area on screen, in global screen points.
    Rect presentationFrame;
    QString title;
    // One frame of the area, on the main thread; fails with sourceChanged once the displays
    // differ from those the area was chosen on.
    std::function<Task<QImage>()> acquire;
};

} // namespace vistrel
