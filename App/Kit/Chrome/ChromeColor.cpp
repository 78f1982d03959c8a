#include "App/Kit/Chrome/ChromeColor.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"

namespace vistrel {

ChromeColor::ChromeColor(QString name, std::uint32_t light, std::uint32_t dark)
    : m_name(QStringLiteral("com.brennick.vistrel.") + name)
    , m_light(light & 0xFFFFFF)
    , m_dark(dark & 0xFFFFFF) {
}

ChromeColor ChromeColor::withAlpha(double alpha) const {
    ChromeColor variant = *this;
    variant.m_alpha = alpha;
    return variant;
}

QColor ChromeColor::resolved(Appearance appearance) const {
    const std::uint32_t value = appearance == Appearance::dark ? m_dark : m_light;
    QColor color = QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    color.setAlphaF(static_cast<float>(m_alpha));
    return color;
}

QColor ChromeColor::resolved() const {
    return resolved(ChromeEnvironment::shared().appearance());
}

QColor ChromeColor::resolved(const QWidget* view) const {
    return resolved(ChromeEnvironment::appearance(view));
}

} // namespace vistrel
