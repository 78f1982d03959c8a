#pragma once

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/ScrollCapture/ScrollCaptureRequest.h"

#include <QRectF>
#include <QString>

#include <functional>

namespace vistrel {

// What the shell needs of the scrolling capture. Main thread only; frames are in Qt's global
// screen coordinates.
class ShellScrollCapture {
public:
    virtual ~ShellScrollCapture() = default;

    // Starting or running.
    virtual bool isBusy() const = 0;
    // Captures the request's area with the progress bar shown; false when it did not begin.
    virtual bool start(ScrollCaptureRequest request) = 0;
    // Ends a running capture, even one assembling its image, without onCancel.
    virtual void cancel() = 0;

    // The stitched image with the request's title and area; when it throws, the capture ends
    // as failed (or cancelled, for a cancellation).
    std::function<Task<void>(ImageAsset::Pointer asset, QString title, QRectF frame)> onComplete;
    // Why a capture failed, as the user is told.
    std::function<void(QString description)> onError;
    // The user cancelled on the progress bar.
    std::function<void()> onCancel;
};

} // namespace vistrel
