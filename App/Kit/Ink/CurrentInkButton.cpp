#include "App/Kit/Ink/CurrentInkButton.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <QPainter>
#include <QPainterPath>

namespace vistrel {

void CurrentInkButton::setInk(const InkColor& ink) {
    if (ink.red == m_ink.red && ink.green == m_ink.green && ink.blue == m_ink.blue)
        return;
    m_ink = ink;
    update();
}

QRectF CurrentInkButton::swatchRect() const {
    const QPointF centre = QRectF(rect()).center();
    return {centre.x() - 10, centre.y() - 10, 20, 20};
}

void CurrentInkButton::paintEvent(QPaintEvent* event) {
    ChromeButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath swatch;
    swatch.addRoundedRect(swatchRect(), 3, 3);
    QColor fill = m_ink.toQColor();
    fill.setAlphaF(isEnabled() ? 1.0f : 0.35f);
    painter.fillPath(swatch, fill);
    const bool contrast = ChromeEnvironment::shared().options().increaseContrast;
    painter.strokePath(swatch, QPen(Chrome::text().withAlpha(contrast ? 0.85 : 0.42).resolved(),
                                    contrast ? 1.5 : 1.0));
}

} // namespace vistrel
