#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

namespace vistrel {

// An sRGB colour without alpha; components are 0 to 1 by convention, but nothing clamps them
// when an ink is built or decoded (the records holding inks check their ranges).
struct InkColor {
    double red;
    double green;
    double blue;

    // The built-in inks. Red and blue carry a suffix because the components own those names.
    static const InkColor black;
    static const InkColor redInk;
    static const InkColor blueInk;
    static const InkColor yellow;

    // Each component finite and within 0 to 1, the rule of every validated record.
    bool hasUnitComponents() const;

    // The components as they are, alpha 1.
    QColor toQColor() const;

    // "#" and two upper-case hexadecimal digits a channel; a channel that is not finite or is
    // negative writes as 0, one above 1 as FF, halves round away from zero.
    QString hexRGB() const;
    // Six hexadecimal digits after one optional "#", white space around them ignored; any
    // other text names no ink.
    static std::optional<InkColor> fromHexRGB(QStringView text);

    // Keys "red", "green", "blue", all required; values are not range-checked.
    OrderedJson toJson() const;
    static InkColor fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const InkColor&) const = default;
};

inline constexpr InkColor InkColor::black{0.04, 0.04, 0.05};
inline constexpr InkColor InkColor::redInk{1.0, 0.22, 0.25};
inline constexpr InkColor InkColor::blueInk{0.12, 0.43, 1.0};
inline constexpr InkColor InkColor::yellow{1.0, 0.8, 0.08};

} // namespace vistrel
