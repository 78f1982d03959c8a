#include "App/Kit/Chrome/ChromeFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace vistrel {

QFont ChromeFont::interface(double pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(pixelSize + 0.5));
    font.setWeight(weight);
    return font;
}

QFont ChromeFont::tabularDigits(double pixelSize, QFont::Weight weight) {
    QFont font = interface(pixelSize, weight);
    if (hasTabularDigits(font))
        return font;
    for (const char* family : {"DejaVu Sans", "Noto Sans", "Liberation Sans"}) {
        QFont candidate = font;
        candidate.setFamilies({QString::fromLatin1(family)});
        if (QFontInfo(candidate).family() == QLatin1String(family) && hasTabularDigits(candidate))
            return candidate;
    }
    return font;
}

bool ChromeFont::hasTabularDigits(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero)
            return false;
    return true;
}

} // namespace vistrel
