#include "App/Kit/Ink/InkPreview.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QPainter>
#include <QPainterPath>

namespace vistrel {

InkPreview::InkPreview(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(26, 26);
    setAccessibleName(L10n::colorPreview());
}

void InkPreview::setInk(const InkColor& ink) {
    m_ink = ink;
    setAccessibleDescription(ink.hexRGB());
    update();
}

void InkPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    painter.fillPath(shape, m_ink.toQColor());
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.4f);
    painter.strokePath(shape, QPen(outline, 1));
}

} // namespace vistrel
