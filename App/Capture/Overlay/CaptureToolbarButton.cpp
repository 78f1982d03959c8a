#include "App/Capture/Overlay/CaptureToolbarButton.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vistrel {

CaptureToolbarButton::CaptureToolbarButton(Glyph glyph, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph) {
    setToolTip(label);
    setAccessibleName(label);
    setAccessibleDescription(label);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(34, 34);
}

void CaptureToolbarButton::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    setChecked(selected);
    update();
}

bool CaptureToolbarButton::event(QEvent* event) {
    // The overlay's hover label names the button; a tool tip window on top would repeat it.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QAbstractButton::event(event);
}

void CaptureToolbarButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CaptureToolbarButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CaptureToolbarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = Qt::transparent;
    if (m_selected)
        fill = QColor::fromRgbF(1, 1, 1, isDown() ? 0.30 : 0.22);
    else if (isDown())
        fill = QColor::fromRgbF(1, 1, 1, 0.16);
    else if (m_hovered)
        fill = QColor::fromRgbF(1, 1, 1, 0.09);
    if (fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(box, 6, 6);
        painter.fillPath(shape, fill);
    }
    drawGlyph(painter, QRectF(0, 0, 18, 18).translated(QRectF(rect()).center() - QPointF(9, 9)));
}

// Glyphs on an 18-point box, stroked at 1.5 points in the bar's label colour.
void CaptureToolbarButton::drawGlyph(QPainter& painter, const QRectF& box) const {
    const QColor ink = QColor::fromRgbF(1, 1, 1, isEnabled() ? 0.92 : 0.35);
    painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double x = box.x(), y = box.y();
    const auto at = [&](double dx, double dy) { return QPointF(x + dx, y + dy); };
    switch (m_glyph) {
    case Glyph::region: {
        // Crop marks: two overlapping right angles.
        QPainterPath path;
        path.moveTo(at(4.5, 1.5));
        path.lineTo(at(4.5, 13.5));
        path.lineTo(at(16.5, 13.5));
        path.moveTo(at(1.5, 4.5));
        path.lineTo(at(13.5, 4.5));
        path.lineTo(at(13.5, 16.5));
        painter.drawPath(path);
        break;
    }
    case Glyph::window: {
        painter.drawRoundedRect(QRectF(at(1.5, 3), at(16.5, 15)), 2.5, 2.5);
        painter.drawLine(at(1.5, 6.5), at(16.5, 6.5));
        painter.setBrush(ink);
        painter.setPen(Qt::NoPen);
        for (double dot : {3.8, 5.9, 8.0})
            painter.drawEllipse(at(dot, 4.75), 0.75, 0.75);
        break;
    }
    case Glyph::display: {
        painter.drawRoundedRect(QRectF(at(1.5, 2.5), at(16.5, 12.5)), 2, 2);
        painter.drawLine(at(9, 12.5), at(9, 15.5));
        painter.drawLine(at(5.5, 15.5), at(12.5, 15.5));
        break;
    }
    case Glyph::recording: {
        painter.drawRoundedRect(QRectF(at(1.5, 4.5), at(11.5, 13.5)), 2, 2);
        QPainterPath lens;
        lens.moveTo(at(11.5, 7.5));
        lens.lineTo(at(16.5, 5));
        lens.lineTo(at(16.5, 13));
        lens.lineTo(at(11.5, 10.5));
        painter.drawPath(lens);
        break;
    }
    case Glyph::help: {
        painter.drawEllipse(QRectF(at(1.5, 1.5), at(16.5, 16.5)));
        QPainterPath mark;
        mark.moveTo(at(6.8, 7));
        mark.cubicTo(at(6.8, 4.2), at(11.2, 4.2), at(11.2, 7));
        mark.cubicTo(at(11.2, 8.8), at(9, 8.8), at(9, 10.8));
        painter.drawPath(mark);
        painter.setBrush(ink);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(at(9, 13.2), 0.95, 0.95);
        break;
    }
    case Glyph::close:
        painter.drawLine(at(4.5, 4.5), at(13.5, 13.5));
        painter.drawLine(at(13.5, 4.5), at(4.5, 13.5));
        break;
    }
}

} // namespace vistrel
