#pragma once

#include "App/Kit/Chrome/ChromeColor.h"

#include <QLabel>

namespace vistrel {

// A label of the preference screens: the interface font at a size and weight, in a colour
// token that follows the appearance, wrapping onto further lines instead of growing wider and
// never squeezed below the height of its lines.
class ChromeLabel : public QLabel {
    Q_OBJECT

public:
    ChromeLabel(const QString& text, double pixelSize, QFont::Weight weight,
                const ChromeColor& color, QWidget* parent = nullptr);

    const ChromeColor& color() const { return m_color; }
    void setColor(const ChromeColor& color);
    // A colour of its own in place of the token (a step mark's green or blue).
    void setColor(const QColor& color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    ChromeColor m_color;
    QColor m_fixed;
};

} // namespace vistrel
