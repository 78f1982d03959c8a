#include "VistrelKit/Annotations/AnnotationAppearance.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/RangeCheck.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <tuple>

namespace vistrel {

namespace {

constexpr qsizetype maximumFontNameCharacters = 256;

bool isValidShadow(const AnnotationShadow& shadow) {
    return shadow.color.hasUnitComponents() && isFiniteWithin(shadow.opacity, 0, 1) &&
           isFiniteWithin(shadow.blur, 0, 256) && isFiniteWithin(shadow.distance, 0, 4096) &&
           isFiniteWithin(shadow.angle, -360, 360);
}

bool isValidTextBackground(const TextBackground& background) {
    return background.color.hasUnitComponents() && background.secondaryColor.hasUnitComponents() &&
           isFiniteWithin(background.opacity, 0, 1) &&
           isFiniteWithin(background.padding, 0, 1024) &&
           isFiniteWithin(background.cornerRadius, 0, 4096) &&
           isFiniteWithin(background.strokeWidth, 0, 1024) &&
           isFiniteWithin(background.glyphStrokeWidth, 0, 1024);
}

QString alphabetic(std::int64_t number, char16_t firstLetter) {
    QString text;
    while (true) {
        const std::int64_t rest = number - 1;
        text.prepend(QChar(static_cast<char16_t>(firstLetter + rest % 26)));
        if (rest < 26)
            return text;
        number = rest / 26;
    }
}

QString roman(std::int64_t number) {
    static constexpr std::pair<std::int64_t, const char*> numerals[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString text;
    for (const auto& [value, letters] : numerals) {
        while (number >= value) {
            text += QLatin1StringView(letters);
            number -= value;
        }
    }
    return text;
}

auto comparableFields(const AnnotationAppearance& a) {
    return std::tie(a.dash, a.arrowHead, a.secondaryColor, a.cornerRadius, a.fillOpacity, a.shadow,
                    a.textAlignment, a.autoWidth, a.textBackground, a.highlightStyle, a.numberValue,
                    a.numberFormat, a.badgeShape, a.magnification, a.blurRadius, a.spotlightOpacity,
                    a.penSmoothing);
}

} // namespace

OrderedJson AnnotationShadow::toJson() const {
    return OrderedJson{{"enabled", enabled}, {"color", color.toJson()}, {"opacity", opacity},
                       {"blur", blur},       {"distance", distance},    {"angle", angle}};
}

AnnotationShadow AnnotationShadow::fromJson(const OrderedJson& json) {
    AnnotationShadow shadow;
    shadow.enabled = readBool(requiredField(json, "enabled"));
    shadow.color = InkColor::fromJson(requiredField(json, "color"));
    shadow.opacity = readDouble(requiredField(json, "opacity"));
    shadow.blur = readDouble(requiredField(json, "blur"));
    shadow.distance = readDouble(requiredField(json, "distance"));
    shadow.angle = readDouble(requiredField(json, "angle"));
    return shadow;
}

OrderedJson TextBackground::toJson() const {
    return OrderedJson{{"style", rawValueJson(style)},
                       {"color", color.toJson()},
                       {"secondaryColor", secondaryColor.toJson()},
                       {"opacity", opacity},
                       {"padding", padding},
                       {"cornerRadius", cornerRadius},
                       {"strokeWidth", strokeWidth},
                       {"glyphStrokeWidth", glyphStrokeWidth}};
}

TextBackground TextBackground::fromJson(const OrderedJson& json) {
    TextBackground background;
    background.style = readRawValue<TextBackgroundStyle>(requiredField(json, "style"));
    background.color = InkColor::fromJson(requiredField(json, "color"));
    background.secondaryColor = InkColor::fromJson(requiredField(json, "secondaryColor"));
    background.opacity = readDouble(requiredField(json, "opacity"));
    background.padding = readDouble(requiredField(json, "padding"));
    background.cornerRadius = readDouble(requiredField(json, "cornerRadius"));
    background.strokeWidth = readDouble(requiredField(json, "strokeWidth"));
    background.glyphStrokeWidth = readDouble(requiredField(json, "glyphStrokeWidth"));
    return background;
}

Result<AnnotationAppearance, DocumentFailure> AnnotationAppearance::validated() const {
    const bool valid = (!penSmoothing || isFiniteWithin(*penSmoothing, 0, 1)) &&
                       (!secondaryColor || secondaryColor->hasUnitComponents()) &&
                       isFiniteWithin(cornerRadius, 0, 4096) && isFiniteWithin(fillOpacity, 0, 1) &&
                       isFiniteWithin(magnification, 1, 32) && isFiniteWithin(blurRadius, 0, 256) &&
                       isFiniteWithin(spotlightOpacity, 0, 1) && numberValue >= 1 &&
                       numberValue <= 3999 &&
                       UnicodeText::graphemeCount(fontName) <= maximumFontNameCharacters &&
                       isValidShadow(shadow) && isValidTextBackground(textBackground);
    if (!valid)
        return failure(DocumentFailure::invalid);
    return *this;
}

QString AnnotationAppearance::formattedNumber() const {
    if (numberValue < 1 || numberValue > 3999)
        return QString::number(numberValue);
    switch (numberFormat) {
    case NumberFormat::decimal:
        return QString::number(numberValue);
    case NumberFormat::upperAlpha:
        return alphabetic(numberValue, u'A');
    case NumberFormat::lowerAlpha:
        return alphabetic(numberValue, u'a');
    case NumberFormat::roman:
        return roman(numberValue);
    }
    return QString::number(numberValue);
}

OrderedJson AnnotationAppearance::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["dash"] = rawValueJson(dash);
    json["arrowHead"] = rawValueJson(arrowHead);
    if (secondaryColor)
        json["secondaryColor"] = secondaryColor->toJson();
    json["cornerRadius"] = cornerRadius;
    json["fillOpacity"] = fillOpacity;
    json["shadow"] = shadow.toJson();
    json["fontName"] = fontName.toStdString();
    json["textAlignment"] = rawValueJson(textAlignment);
    json["autoWidth"] = autoWidth;
    json["textBackground"] = textBackground.toJson();
    json["highlightStyle"] = rawValueJson(highlightStyle);
    json["numberValue"] = numberValue;
    json["numberFormat"] = rawValueJson(numberFormat);
    json["badgeShape"] = rawValueJson(badgeShape);
    json["magnification"] = magnification;
    json["blurRadius"] = blurRadius;
    json["spotlightOpacity"] = spotlightOpacity;
    if (penSmoothing)
        json["penSmoothing"] = *penSmoothing;
    return json;
}

AnnotationAppearance AnnotationAppearance::fromJson(const OrderedJson& json) {
    AnnotationAppearance appearance;
    appearance.dash = readRawValue<StrokeDash>(requiredField(json, "dash"));
    appearance.arrowHead = readRawValue<ArrowHead>(requiredField(json, "arrowHead"));
    if (const OrderedJson* color = presentField(json, "secondaryColor"))
        appearance.secondaryColor = InkColor::fromJson(*color);
    appearance.cornerRadius = readDouble(requiredField(json, "cornerRadius"));
    appearance.fillOpacity = readDouble(requiredField(json, "fillOpacity"));
    appearance.shadow = AnnotationShadow::fromJson(requiredField(json, "shadow"));
    appearance.fontName = QString::fromStdString(readString(requiredField(json, "fontName")));
    appearance.textAlignment = readRawValue<TextAlignment>(requiredField(json, "textAlignment"));
    appearance.autoWidth = readBool(requiredField(json, "autoWidth"));
    appearance.textBackground = TextBackground::fromJson(requiredField(json, "textBackground"));
    appearance.highlightStyle = readRawValue<HighlightStyle>(requiredField(json, "highlightStyle"));
    appearance.numberValue = readInt64(requiredField(json, "numberValue"));
    appearance.numberFormat = readRawValue<NumberFormat>(requiredField(json, "numberFormat"));
    appearance.badgeShape = readRawValue<BadgeShape>(requiredField(json, "badgeShape"));
    appearance.magnification = readDouble(requiredField(json, "magnification"));
    appearance.blurRadius = readDouble(requiredField(json, "blurRadius"));
    appearance.spotlightOpacity = readDouble(requiredField(json, "spotlightOpacity"));
    if (const OrderedJson* smoothing = presentField(json, "penSmoothing"))
        appearance.penSmoothing = readDouble(*smoothing);
    return appearance;
}

bool AnnotationAppearance::operator==(const AnnotationAppearance& other) const {
    return comparableFields(*this) == comparableFields(other) &&
           UnicodeText::canonicallyEqual(fontName, other.fontName);
}

} // namespace vistrel
