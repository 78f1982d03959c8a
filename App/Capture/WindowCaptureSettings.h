#pragma once

#include "Platform/ScreenCapture/StreamConfiguration.h"
#include "VistrelKit/Capture/WindowCaptureOptions.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Runtime/Task.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <map>

namespace vistrel {

// How the window capture options shape a single-window capture, and the finishing of its image.
struct WindowCaptureSettings {
    struct Prepared {
        QImage image;
        Rect frame;
    };

    // Cursor, shadow, off-screen portion and background of the options.
    static void configure(StreamConfiguration& configuration, const WindowCaptureOptions& options);
    static QColor background(WindowCaptureOptions::Background background);

    // With trimming on, the image without its fully transparent edges and the frame the kept
    // pixels cover; otherwise both unchanged. The pixels are scanned off the main thread.
    static Task<Prepared> prepared(QImage image, Rect frame, WindowCaptureOptions options);

    // The self-check of the option mapping, by check name: whether each passed.
    static std::map<QString, bool> functionalChecks();
};

} // namespace vistrel
