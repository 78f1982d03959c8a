#pragma once

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Clips/ClipTime.h"
#include "VistrelKit/Runtime/Result.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace vistrel::ClipFrameImages {

// The frames shown at `times` (in order, one decoder for all), each upright as the movie's
// display matrix turns it and scaled down, never up, to fit `box`. The first failure is the
// answer. Blocking: call it off the main thread.
Result<std::vector<QImage>, ClipMediaError> upright(const QString& movie,
                                                    const std::vector<ClipTime>& times, QSize box);

} // namespace vistrel::ClipFrameImages
