#include "App/Capture/Overlay/SnapshotCrosshair.h"

#include <QPainter>

namespace vistrel {

SnapshotCrosshair::SnapshotCrosshair(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(20, 20);
}

void SnapshotCrosshair::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [color, width] :
         {std::pair{QColor(Qt::white), 3.0}, {QColor(Qt::black), 1.0}}) {
        painter.setPen(QPen(color, width));
        painter.drawLine(QPointF(10, 0), QPointF(10, 20));
        painter.drawLine(QPointF(0, 10), QPointF(20, 10));
    }
}

} // namespace vistrel
