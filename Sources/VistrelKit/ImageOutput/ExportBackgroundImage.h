#pragma once

#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QString>

namespace vistrel::ExportBackgroundImage {

constexpr qint64 maximumFileBytes = 64'000'000;
constexpr int maximumDimension = 8'192;

// The PNG of an image file chosen as an output frame's background: its orientation applied and
// reduced to at most 8,192 pixels a side. The file's type and size are checked before it is
// read: only a regular file (a link to one is followed) of at most 64,000,000 bytes is read, and
// the open never waits on a pipe. Invalid for anything else or bytes that are no image. Throws
// CancellationError.
Result<QByteArray, RenderFailure> pngData(const QString& path);

} // namespace vistrel::ExportBackgroundImage
