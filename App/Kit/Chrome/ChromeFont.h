#pragma once

#include <QFont>

namespace vistrel {

// The interface font of every window, by pixel size and weight. Sentences always use it;
// numbers that change in place (a countdown, sizes, coordinates) take its tabular variant.
namespace ChromeFont {

QFont interface(double pixelSize, QFont::Weight weight = QFont::Normal);

// The interface font with digits of one width, so that a changing number does not shift the
// text around it. Qt sets no OpenType features here, so when the interface family's default
// figures are proportional a sans family whose default figures are tabular stands in.
QFont tabularDigits(double pixelSize, QFont::Weight weight = QFont::Normal);

// Whether every digit of the font has the same advance.
bool hasTabularDigits(const QFont& font);

} // namespace ChromeFont

} // namespace vistrel
