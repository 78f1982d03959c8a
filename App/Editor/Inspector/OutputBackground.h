#pragma once

#include <QByteArray>

namespace vistrel {

class EditorCanvas;

namespace OutputBackground {

// Stores the PNG as a document asset and makes it the output frame's background (the stored
// frame, or the default one), as one undo step; false when the bytes are no usable asset or
// the change is not committed.
bool import(EditorCanvas& canvas, const QByteArray& pngData);

} // namespace OutputBackground

} // namespace vistrel
