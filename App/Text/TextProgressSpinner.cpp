#include "App/Text/TextProgressSpinner.h"

#include "App/Kit/Chrome/Chrome.h"

#include <QPainter>

namespace vistrel {

TextProgressSpinner::TextProgressSpinner(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(side, side);
    m_rotation.setStartValue(0.0);
    m_rotation.setEndValue(360.0);
    m_rotation.setDuration(900);
    m_rotation.setLoopCount(-1);
    connect(&m_rotation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    hide();
}

void TextProgressSpinner::setAnimating(bool animating) {
    setVisible(animating);
    if (!animating)
        m_rotation.stop();
    else if (Chrome::shouldAnimate(this))
        m_rotation.start();
}

void TextProgressSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown before its window was: it may move now.
    if (m_rotation.state() != QAbstractAnimation::Running && Chrome::shouldAnimate(this))
        m_rotation.start();
}

void TextProgressSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPen track(Chrome::secondary().resolved(this), 2);
    QColor faint = track.color();
    faint.setAlphaF(0.25);
    painter.setPen(QPen(faint, 2));
    painter.drawEllipse(ring);
    track.setCapStyle(Qt::RoundCap);
    painter.setPen(track);
    const double start = 90 - m_rotation.currentValue().toDouble();
    painter.drawArc(ring, int(start * 16), -270 * 16);
}

} // namespace vistrel
