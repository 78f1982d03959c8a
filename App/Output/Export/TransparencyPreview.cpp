#include "App/Output/Export/TransparencyPreview.h"

#include <QPaintEvent>
#include <QPainter>

namespace vistrel {

TransparencyPreview::TransparencyPreview(QWidget* parent)
    : QWidget(parent) {
}

void TransparencyPreview::setFlatColor(std::optional<QColor> color) {
    m_flatColor = std::move(color);
    update();
}

void TransparencyPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (m_flatColor) {
        painter.fillRect(dirty, *m_flatColor);
        return;
    }
    painter.fillRect(dirty, palette().color(QPalette::Window));
    QColor square = palette().color(QPalette::WindowText);
    square.setAlphaF(0.035);
    const auto firstMultiple = [](int value) {
        return value >= 0 ? value / squareSize * squareSize
                          : -((-value + squareSize - 1) / squareSize) * squareSize;
    };
    for (int y = firstMultiple(dirty.top()); y <= dirty.bottom(); y += squareSize) {
        for (int x = firstMultiple(dirty.left()); x <= dirty.right(); x += squareSize) {
            if ((x / squareSize + y / squareSize) % 2 == 0)
                painter.fillRect(QRect(x, y, squareSize, squareSize), square);
        }
    }
}

} // namespace vistrel
