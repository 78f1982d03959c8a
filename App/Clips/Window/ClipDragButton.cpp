#include "App/Clips/Window/ClipDragButton.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace vistrel {

ClipDragButton::ClipDragButton(const QString& symbol, const QString& label, QWidget* parent)
    : ChromeButton(symbol, label, parent) {
}

void ClipDragButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_press = event->position();
    ChromeButton::mousePressEvent(event);
}

void ClipDragButton::mouseMoveEvent(QMouseEvent* event) {
    if (m_press && !m_preparing && isEnabled() &&
        QLineF(*m_press, event->position()).length() >= dragDistance) {
        if (onDragBegan && onDragBegan()) {
            m_preparing = true;
            // The move is a drag, not a click.
            setDown(false);
        }
    }
    if (!m_preparing)
        ChromeButton::mouseMoveEvent(event);
}

void ClipDragButton::mouseReleaseEvent(QMouseEvent* event) {
    // Released before the file was ready: the drag never starts.
    if (m_preparing) {
        endPress();
        return;
    }
    endPress();
    ChromeButton::mouseReleaseEvent(event);
}

bool ClipDragButton::finishDrag(const QUrl& file) {
    if (!m_press || !m_preparing)
        return false;
    endPress();
    auto* mime = new QMimeData;
    mime->setUrls({file});
    QDrag drag(this);
    drag.setMimeData(mime);
    drag.exec(Qt::CopyAction);
    return true;
}

void ClipDragButton::endPress() {
    m_press.reset();
    m_preparing = false;
}

} // namespace vistrel
