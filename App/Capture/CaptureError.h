#pragma once

#include "Platform/PlatformError.h"
#include "VistrelKit/ScrollCapture/ScrollRaster.h"
#include "VistrelKit/Values/ClipFailure.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/ScrollCaptureFailure.h"

#include <QString>

#include <exception>
#include <string>
#include <variant>

namespace vistrel {

// The capture session's own failure of a display or window that is no longer there.
enum class DisplayCaptureError {
    unavailable,
    windowUnavailable,
};

const QString& errorDescription(DisplayCaptureError error);

// An acquisition refused for want of a free slot, or one that missed its deadline.
struct AcquisitionTimeout {
    bool operator==(const AcquisitionTimeout&) const = default;
};

const QString& errorDescription(AcquisitionTimeout);

// A scrolling-capture frame that could not become a raster: the user may try again.
const QString& errorDescription(ScrollRasterFailure failure);

// Any failure a capture reports: thrown by the session's stages and handed to `onError`.
// Other exceptions that reach the session become platform errors of "Vistrel.Capture".
class CaptureError : public std::exception {
public:
    using Value =
        std::variant<ImageFailure, DocumentFailure, DisplayCaptureError, AcquisitionTimeout,
                     ClipFailure, ScrollCaptureFailure, ScrollRasterFailure, PlatformError>;

    CaptureError(Value value);
    CaptureError(ImageFailure failure)
        : CaptureError(Value(failure)) {}
    CaptureError(DocumentFailure failure)
        : CaptureError(Value(failure)) {}
    CaptureError(DisplayCaptureError error)
        : CaptureError(Value(error)) {}
    CaptureError(AcquisitionTimeout timeout)
        : CaptureError(Value(timeout)) {}
    CaptureError(ClipFailure failure)
        : CaptureError(Value(failure)) {}
    CaptureError(ScrollCaptureFailure failure)
        : CaptureError(Value(failure)) {}
    CaptureError(ScrollRasterFailure failure)
        : CaptureError(Value(failure)) {}
    CaptureError(PlatformError error)
        : CaptureError(Value(std::move(error))) {}

    // The error an exception stands for; CancellationError is not one and is rethrown.
    static CaptureError from(std::exception_ptr exception);

    const Value& value() const { return m_value; }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&m_value);
    }

    // The localised text for people.
    QString description() const;
    const char* what() const noexcept override;

    bool operator==(const CaptureError& other) const { return m_value == other.m_value; }

private:
    Value m_value;
    std::string m_what;
};

} // namespace vistrel
