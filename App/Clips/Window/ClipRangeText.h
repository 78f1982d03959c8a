#pragma once

#include "VistrelKit/Clips/ClipRange.h"
#include "VistrelKit/Clips/ClipTime.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ClipFailure.h"

#include <QLocale>
#include <QString>

namespace vistrel::ClipRangeText {

// Typed seconds in the field's locale: a finite, non-negative number and nothing after it
// (white space aside); ClipFailure::invalid otherwise.
Result<double, ClipFailure> seconds(const QString& text, const QLocale& locale);

// Seconds as the fields show them: one to three decimals.
QString format(double seconds, const QLocale& locale);

// The range two typed times describe for a clip of `duration`: at least 1/30 s long (or the
// whole clip when that is shorter) and inside the clip.
Result<ClipRange, ClipFailure> range(const QString& start, const QString& end, ClipTime duration,
                                     const QLocale& locale);

} // namespace vistrel::ClipRangeText
