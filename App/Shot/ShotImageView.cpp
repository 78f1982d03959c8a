#include "App/Shot/ShotImageView.h"

#include "App/Shot/ShotController.h"
#include "App/Shot/ShotScreens.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace vistrel {

ShotImageView::ShotImageView(ShotController& owner, QWidget* parent)
    : QWidget(parent)
    , m_owner(&owner) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(L10n::shotImage());
    setAccessibleDescription(L10n::shotImageHelp());
    setToolTip(L10n::shotDragHelp());
}

void ShotImageView::setImage(QImage image) {
    m_image = std::move(image);
    update();
}

void ShotImageView::setActive(bool active) {
    m_active = active;
    setAccessibleDescription(active ? L10n::activeShot() : L10n::inactiveShot());
    update();
}

void ShotImageView::setClipsPresentationCorners(bool clips) {
    m_clipsCorners = clips;
    update();
}

ShotController* ShotImageView::liveOwner() const {
    ShotController* owner = m_owner;
    return owner && !owner->isClosing() ? owner : nullptr;
}

bool ShotImageView::inGrip(QPointF point) const {
    return point.x() > width() - gripSize && point.y() > height() - gripSize;
}

void ShotImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    if (m_clipsCorners) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, 6, 6);
        painter.setClipPath(clip);
    }
    if (m_image.isNull()) {
        painter.fillRect(bounds, palette().window());
    } else {
        const double scale =
            std::min(bounds.width() / m_image.width(), bounds.height() / m_image.height());
        const QSizeF drawn(m_image.width() * scale, m_image.height() * scale);
        const QRectF target(bounds.center() - QPointF(drawn.width() / 2, drawn.height() / 2),
                            drawn);
        if (target.size().toSize() != bounds.size().toSize()) {
            painter.fillRect(bounds, palette().window());
        }
        painter.drawImage(target, m_image);
    }
    if (m_active) {
        painter.setClipping(false);
        QPen pen(QColor(255, 255, 255, 217), 1.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const double right = bounds.right();
        const double bottom = bounds.bottom();
        painter.drawLine(QPointF(right - 12, bottom - 4), QPointF(right - 4, bottom - 12));
        painter.drawLine(QPointF(right - 8, bottom - 4), QPointF(right - 4, bottom - 8));
    }
}

void ShotImageView::mousePressEvent(QMouseEvent* event) {
    ShotController* owner = liveOwner();
    if (!owner || owner->isExportingDrag() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (ShotWorkspace* workspace = owner->workspace()) {
        workspace->activate(owner->id());
    }
    setFocus(Qt::MouseFocusReason);
    m_commandDown = event->modifiers() & Qt::ControlModifier;
    m_downPoint = event->position();
    m_downGlobal = event->globalPosition();
    const bool locked = owner->pinState().locksFrame;
    if (inGrip(m_downPoint)) {
        // A locked frame leaves the grip inert.
        m_press = locked ? Press::idle : Press::resizing;
        m_resizeAnchor = mapToGlobal(QPointF(0, 0));
        m_resizeStartWidth = width();
    } else {
        m_press = Press::pressing;
    }
    refreshCursor();
}

void ShotImageView::mouseMoveEvent(QMouseEvent* event) {
    ShotController* owner = liveOwner();
    if (!owner || owner->isExportingDrag() || m_press == Press::idle) {
        refreshCursor();
        return;
    }
    m_commandDown = event->modifiers() & Qt::ControlModifier;
    const QPointF delta = event->globalPosition() - m_downGlobal;
    if (m_press == Press::resizing) {
        const Point anchor = ShotScreens::space().fromQt(m_resizeAnchor);
        owner->resizeFromCorner(m_resizeStartWidth + delta.x(), anchor);
        return;
    }
    if (m_press == Press::pressing && delta.manhattanLength() >= dragThreshold) {
        m_press =
            (m_commandDown || owner->pinState().locksFrame) ? Press::exporting : Press::moving;
        if (m_press == Press::exporting) {
            m_press = Press::idle;
            emit exportDragRequested();
            refreshCursor();
            return;
        }
    }
    if (m_press == Press::moving) {
        const Rect panel = owner->panelFrame();
        // Screen y grows upward: a drag down lowers the origin.
        owner->panelMovedByUser({panel.minX() + event->globalPosition().x() - m_downGlobal.x(),
                                 panel.minY() - (event->globalPosition().y() - m_downGlobal.y())});
        m_downGlobal = event->globalPosition();
    }
    refreshCursor();
}

void ShotImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_press == Press::moving || m_press == Press::resizing) {
        if (ShotController* owner = liveOwner()) {
            owner->savePlacement();
        }
    }
    m_press = Press::idle;
    refreshCursor();
    QWidget::mouseReleaseEvent(event);
}

void ShotImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (ShotController* owner = liveOwner(); owner && event->button() == Qt::LeftButton) {
        m_press = Press::idle;
        owner->edit(false);
    }
}

void ShotImageView::wheelEvent(QWheelEvent* event) {
    event->accept();
    ShotController* owner = liveOwner();
    const int delta = event->angleDelta().y();
    // A zero delta (a horizontal or momentum-end event) is no direction: it must not shrink.
    if (!owner || !(event->modifiers() & Qt::ControlModifier) || delta == 0) {
        return;
    }
    owner->resizeBy(delta > 0 ? 1.05 : 1 / 1.05);
}

void ShotImageView::keyPressEvent(QKeyEvent* event) {
    ShotController* owner = liveOwner();
    if (!owner) {
        return;
    }
    if (event->key() == Qt::Key_Escape && m_press != Press::idle && !owner->isExportingDrag()) {
        cancelDragPreparation();
        return;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QMenu* menu = owner->contextMenu(this);
        menu->popup(mapToGlobal(rect().center()));
        return;
    }
    const Qt::KeyboardModifiers blocking = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool isActive = owner->workspace() && owner->workspace()->activeID() == owner->id();
    if (isActive && !(event->modifiers() & blocking)) {
        const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
        switch (event->key()) {
        case Qt::Key_Left:
            owner->moveBy({-step, 0});
            return;
        case Qt::Key_Right:
            owner->moveBy({step, 0});
            return;
        case Qt::Key_Down:
            owner->moveBy({0, -step});
            return;
        case Qt::Key_Up:
            owner->moveBy({0, step});
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void ShotImageView::contextMenuEvent(QContextMenuEvent* event) {
    ShotController* owner = liveOwner();
    if (!owner) {
        return;
    }
    if (ShotWorkspace* workspace = owner->workspace()) {
        workspace->activate(owner->id());
    }
    QMenu* menu = owner->contextMenu(this);
    menu->popup(event->globalPos());
}

void ShotImageView::cancelDragPreparation() {
    m_press = Press::idle;
    refreshCursor();
}

void ShotImageView::refreshCursor() {
    const ShotController* owner = m_owner;
    const bool locked = owner && owner->pinState().locksFrame;
    if (m_press == Press::moving) {
        setCursor(Qt::ClosedHandCursor);
    } else if (!locked && inGrip(mapFromGlobal(QCursor::pos()))) {
        setCursor(Qt::SizeFDiagCursor);
    } else if (m_commandDown) {
        setCursor(Qt::OpenHandCursor);
    } else {
        unsetCursor();
    }
}

} // namespace vistrel
