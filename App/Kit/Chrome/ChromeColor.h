#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

class QWidget;

namespace vistrel {

enum class Appearance;

// An adaptive interface colour: a light and a dark value, resolved against the appearance at
// the moment it is used, with an alpha of its own (a variant replaces only the alpha).
class ChromeColor {
public:
    // Values of the form 0xRRGGBB; the top byte is ignored.
    ChromeColor(QString name, std::uint32_t light, std::uint32_t dark);

    // "com.brennick.vistrel." and the token's name.
    const QString& name() const { return m_name; }
    double alpha() const { return m_alpha; }
    ChromeColor withAlpha(double alpha) const;

    QColor resolved(Appearance appearance) const;
    // Against the shared environment's current appearance.
    QColor resolved() const;
    // Against the appearance `view` draws in.
    QColor resolved(const QWidget* view) const;

private:
    QString m_name;
    std::uint32_t m_light;
    std::uint32_t m_dark;
    double m_alpha = 1.0;
};

} // namespace vistrel
