#include "App/Clips/Window/ClipRangeText.h"

#include <cmath>

namespace vistrel::ClipRangeText {

namespace {

constexpr double frame = 1.0 / 30;
constexpr double slack = 0.00001;

} // namespace

Result<double, ClipFailure> seconds(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return failure(ClipFailure::invalid);
    return value;
}

QString format(double seconds, const QLocale& locale) {
    QString text = locale.toString(seconds, 'f', 3);
    const QChar point = locale.decimalPoint().front();
    // Trailing zeros go, but one decimal stays.
    while (text.endsWith(u'0') && text.at(text.size() - 2) != point)
        text.chop(1);
    return text;
}

Result<ClipRange, ClipFailure> range(const QString& start, const QString& end, ClipTime duration,
                                     const QLocale& locale) {
    const auto startSeconds = seconds(start, locale);
    if (!startSeconds)
        return failure(startSeconds.error());
    const auto endSeconds = seconds(end, locale);
    if (!endSeconds)
        return failure(endSeconds.error());
    const ClipRange typed{ClipTime::fromSeconds(*startSeconds), ClipTime::fromSeconds(*endSeconds)};
    const double clip = duration.seconds();
    const double shortest = clip >= frame ? frame : clip;
    if (typed.duration() < shortest - slack)
        return failure(ClipFailure::invalid);
    return typed.validated(duration);
}

} // namespace vistrel::ClipRangeText
