#include "App/Palette/CapturePalettePopover.h"

#include "App/Kit/Chrome/ChromeWindowShape.h"

#include <QScreen>

#include <algorithm>

namespace vistrel {

namespace {
constexpr int gap = 6;
}

CapturePalettePopover::CapturePalettePopover()
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("palette.options"));
    setAttribute(Qt::WA_NoMouseReplay);
    // The content's rounded surface shows through the corners; shaped where nothing composites.
    setAttribute(Qt::WA_TranslucentBackground);
    ChromeWindowShape::round(this, 10);
}

void CapturePalettePopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit dismissed();
}

void CapturePalettePopover::setContent(QWidget* content) {
    // The old content may hold the control whose change replaces it.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_content->setParent(this);
    m_content->move(0, 0);
    m_content->show();
    setFixedSize(m_content->size());
}

void CapturePalettePopover::showAbove(const QWidget* anchor) {
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QScreen* screen = anchor->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(button.topLeft(), size());
    int y = button.top() - gap - height();
    if (y < area.top())
        y = button.bottom() + 1 + gap;
    const int x = std::clamp(button.center().x() - width() / 2, area.left(),
                             std::max(area.left(), area.right() + 1 - width()));
    move(x, y);
    show();
}

} // namespace vistrel
