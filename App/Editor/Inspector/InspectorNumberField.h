#pragma once

#include <QString>

#include <functional>

class QLineEdit;

namespace vistrel {

class MarkupInspector;

// A number row over a closed range: it shows the value with "%g" and hands every typed number
// inside the range to `apply`. Anything else (no number, not finite, out of range, white space
// around it) is refused: the field shows the last accepted number again and says why only to
// assistive technologies. Nothing is clamped.
QLineEdit* inspectorNumberField(MarkupInspector& inspector, const QString& title, double value,
                                double minimum, double maximum, std::function<void(double)> apply);

} // namespace vistrel
