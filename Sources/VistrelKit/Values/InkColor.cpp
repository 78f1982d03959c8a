#include "VistrelKit/Values/InkColor.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/RangeCheck.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

int hexChannel(double component) {
    if (!std::isfinite(component) || component < 0)
        return 0;
    // std::round takes halves away from zero: 127.5 is 128.
    return static_cast<int>(std::round(std::min(component, 1.0) * 255));
}

bool isHexDigit(QChar c) {
    const char16_t unit = c.unicode();
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') ||
           (unit >= u'A' && unit <= u'F');
}

} // namespace

bool InkColor::hasUnitComponents() const {
    return isFiniteWithin(red, 0, 1) && isFiniteWithin(green, 0, 1) && isFiniteWithin(blue, 0, 1);
}

QColor InkColor::toQColor() const {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                            static_cast<float>(blue), 1.0f);
}

QString InkColor::hexRGB() const {
    return QString::asprintf("#%02X%02X%02X", hexChannel(red), hexChannel(green), hexChannel(blue));
}

std::optional<InkColor> InkColor::fromHexRGB(QStringView text) {
    QStringView digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    // Six ASCII digits are exactly six UTF-8 bytes; anything else is longer or not a digit.
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    const unsigned value = digits.toUInt(nullptr, 16);
    return InkColor{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                    (value & 0xFF) / 255.0};
}

OrderedJson InkColor::toJson() const {
    return OrderedJson{{"red", red}, {"green", green}, {"blue", blue}};
}

InkColor InkColor::fromJson(const OrderedJson& json) {
    return InkColor{readDouble(requiredField(json, "red")),
                    readDouble(requiredField(json, "green")),
                    readDouble(requiredField(json, "blue"))};
}

} // namespace vistrel
