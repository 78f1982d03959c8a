#pragma once

#include <QString>

namespace vistrel {

// The error of image handling.
enum class ImageFailure {
    unreadable,  // bytes or a file that cannot be read as an image, or of an unexpected size
    invalidSize, // a side or area outside the limits, or a bitmap that cannot be made
    encoding,    // PNG encoding failed
};

// The localised text shown for the failure.
const QString& errorDescription(ImageFailure failure);

} // namespace vistrel
