#include "App/Shot/ShotImageView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/ShotLiftPresentation.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotFrameView.h"
#include "App/Shot/ShotScreens.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace vistrel {

ShotImageView::ShotImageView(ShotController& owner, QWidget* parent)
    : ImageFileDropView(parent)
    , m_owner(&owner) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(L10n::shotImage());
    setAccessibleDescription(L10n::shotImageHelp());
    setToolTip(L10n::shotDragHelp());
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_holdTimer, &QTimer::timeout, this, &ShotImageView::holdTimerFired);
    m_liftLayer.setValue(LayerKey::transform, 1);
    connect(&m_liftLayer, &PresentationLayer::changed, this, &ShotImageView::applyPresentation);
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

void ShotImageView::setRestingGeometry(const QRect& geometry) {
    m_restingGeometry = geometry;
    applyPresentation();
}

double ShotImageView::presentedScale() const {
    return m_liftLayer.presentedValue(LayerKey::transform);
}

void ShotImageView::applyPresentation() {
    const double scale = presentedScale();
    const QRectF rest(m_restingGeometry);
    const QSizeF size = rest.size() * scale;
    const QRect presented =
        QRectF(rest.center() - QPointF(size.width() / 2, size.height() / 2), size).toRect();
    if (presented != geometry()) {
        setGeometry(presented);
        emit presentationChanged();
    }
    // What lies on the image (the arrival's flash) animates with it.
    if (!m_liftLayer.sublayers().empty())
        update();
}

ShotController* ShotImageView::liveOwner() const {
    ShotController* owner = m_owner;
    return owner && !owner->isClosing() ? owner : nullptr;
}

QPointF ShotImageView::restingPosition(const QMouseEvent* event) const {
    const QWidget* panel = parentWidget();
    const QPointF inPanel =
        panel ? panel->mapFromGlobal(event->globalPosition()) : event->position() + QPointF(pos());
    return inPanel - QPointF(m_restingGeometry.topLeft());
}

bool ShotImageView::inGrip(QPointF point) const {
    return point.x() > m_restingGeometry.width() - gripSize &&
           point.y() > m_restingGeometry.height() - gripSize;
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
        painter.fillRect(bounds, Chrome::canvas().resolved());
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
    // Layers on the image are made at its resting size and follow it as it springs.
    for (const auto& layer : m_liftLayer.sublayers()) {
        const QRectF frame = layer->frame();
        if (frame.isEmpty())
            continue;
        painter.save();
        painter.translate(0, bounds.height());
        painter.scale(bounds.width() / frame.width(), -bounds.height() / frame.height());
        layer->paint(painter, layer->now());
        painter.restore();
    }
    if (m_active) {
        painter.setClipping(false);
        QPen pen(Chrome::secondary().resolved(), 1.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(bounds.right() - 12, bounds.bottom() - 4),
                         QPointF(bounds.right() - 4, bounds.bottom() - 12));
    }
    paintDropHighlight(painter);
}

void ShotImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ImageFileDropView::mousePressEvent(event);
        return;
    }
    pressed(event, 1);
}

void ShotImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed(event, 2);
    }
}

void ShotImageView::pressed(QMouseEvent* event, int clickCount) {
    ShotController* owner = m_owner;
    if (!owner || owner->isExportingDrag() || owner->isClosing()) {
        return;
    }
    if (ShotWorkspace* workspace = owner->workspace()) {
        workspace->activate(owner->id());
    }
    setFocus(Qt::MouseFocusReason);
    cancelDragPreparation();
    m_resizeAnchor.reset();
    m_moveStartPoint.reset();
    m_downPoint.reset();
    m_didMove = false;
    m_commandDown = event->modifiers() & Qt::ControlModifier;
    const QPointF point = restingPosition(event);
    const bool locked = owner->pinState().locksFrame;
    if (inGrip(point)) {
        // A locked frame leaves the grip inert: no resize and no press.
        m_downSurface = Surface::grip;
        if (!locked && parentWidget()) {
            const QPointF topLeft =
                parentWidget()->mapToGlobal(QPointF(m_restingGeometry.topLeft()));
            m_resizeAnchor = ShotScreens::space().fromQt(topLeft);
            m_resizeStartX = event->globalPosition().x();
            m_resizeStartWidth = m_restingGeometry.width();
        }
        refreshCursor();
        return;
    }
    m_downSurface = Surface::image;
    m_downPoint = point;
    m_moveStartPoint = event->globalPosition();
    const Rect panel = owner->panelFrame();
    m_moveStartOrigin = {panel.minX(), panel.minY()};
    apply(m_press.press(point, gestureTime(), m_commandDown, locked, clickCount), nullptr);
    syncHoldTimer();
    refreshCursor();
}

void ShotImageView::mouseMoveEvent(QMouseEvent* event) {
    ShotController* owner = liveOwner();
    if (!owner || owner->isExportingDrag() || !(event->buttons() & Qt::LeftButton)) {
        refreshCursor();
        return;
    }
    m_commandDown = event->modifiers() & Qt::ControlModifier;
    if (m_downSurface == Surface::grip) {
        if (!owner->pinState().locksFrame && m_resizeAnchor) {
            owner->resizeFromCorner(
                m_resizeStartWidth + event->globalPosition().x() - m_resizeStartX, *m_resizeAnchor);
        }
        return;
    }
    const QPointer<ShotImageView> self(this);
    apply(m_press.drag(restingPosition(event), gestureTime(), m_commandDown), event);
    if (self) {
        syncHoldTimer();
        refreshCursor();
    }
}

void ShotImageView::mouseReleaseEvent(QMouseEvent* event) {
    apply(m_press.mouseUp(), nullptr);
    m_holdTimer.stop();
    m_resizeAnchor.reset();
    m_moveStartPoint.reset();
    m_downPoint.reset();
    m_didMove = false;
    refreshCursor();
    ImageFileDropView::mouseReleaseEvent(event);
}

void ShotImageView::apply(const ShotPressGesture::Effects& effects, const QMouseEvent* event) {
    using Effect = ShotPressGesture::Effect;
    const QPointer<ShotImageView> self(this);
    for (const Effect effect : effects) {
        ShotController* owner = m_owner;
        if (!self || !owner) {
            return;
        }
        switch (effect) {
        case Effect::prepare:
            if (!owner->isExportingDrag() && !owner->isClosing()) {
                owner->prepareExportDrag();
            }
            break;
        case Effect::cancelPreparation:
            owner->cancelExportDragPreparation();
            break;
        case Effect::move:
            if (!owner->pinState().locksFrame && event && m_moveStartPoint) {
                const QPointF delta = event->globalPosition() - *m_moveStartPoint;
                // Screen y grows upward: a drag down lowers the origin.
                owner->panelMovedByUser(
                    {m_moveStartOrigin.x + delta.x(), m_moveStartOrigin.y - delta.y()});
                m_didMove = true;
            }
            break;
        case Effect::finishMove:
            if (!owner->isClosing()) {
                owner->finishUserMove();
            }
            m_didMove = false;
            break;
        case Effect::lift:
            setLifted(true, true);
            break;
        case Effect::settle:
            setLifted(false, true);
            break;
        case Effect::exportImage:
            if (event && m_downPoint) {
                exportImage(*owner);
            }
            break;
        case Effect::edit:
            owner->edit(false);
            break;
        }
    }
}

void ShotImageView::exportImage(ShotController& owner) {
    setLifted(false, false);
    const QSizeF size(std::max(m_restingGeometry.width(), 1),
                      std::max(m_restingGeometry.height(), 1));
    const QPointF grab(m_downPoint->x() / size.width(), m_downPoint->y() / size.height());
    const QPointer<ShotImageView> self(this);
    const ShotController::ExportDrag outcome = owner.beginExportDrag(this, size, grab);
    if (!self) {
        return;
    }
    if (outcome == ShotController::ExportDrag::ended) {
        m_press.sessionEnded();
        setLifted(false, false);
        m_downPoint.reset();
        m_moveStartPoint.reset();
        refreshCursor();
        return;
    }
    // Nothing started, or it failed (the controller has reported why).
    m_holdTimer.stop();
    apply(m_press.cancel(), nullptr);
    if (ShotController* stillOwner = m_owner) {
        stillOwner->cancelExportDragPreparation();
    }
    if (outcome == ShotController::ExportDrag::failed) {
        m_downPoint.reset();
    }
}

void ShotImageView::commandChanged(bool down) {
    m_commandDown = down;
    apply(m_press.commandChanged(down), nullptr);
    syncHoldTimer();
    refreshCursor();
}

void ShotImageView::syncHoldTimer() {
    m_holdTimer.stop();
    if (const std::optional<double> deadline = m_press.holdDeadline()) {
        m_holdTimer.start(int(std::ceil(std::max(*deadline - gestureTime(), 0.0) * 1000)));
    }
}

void ShotImageView::holdTimerFired() {
    if (!liveOwner()) {
        cancelDragPreparation();
        return;
    }
    const QPointer<ShotImageView> self(this);
    apply(m_press.timerFired(gestureTime()), nullptr);
    if (self) {
        syncHoldTimer();
        refreshCursor();
    }
}

void ShotImageView::cancelDragPreparation() {
    m_holdTimer.stop();
    apply(m_press.cancel(), nullptr);
    if (ShotController* owner = m_owner) {
        owner->cancelExportDragPreparation();
    }
}

void ShotImageView::setLifted(bool lifted, bool animated, std::optional<bool> reduceMotion) {
    const bool reduce = reduceMotion.value_or(ChromeEnvironment::shared().options().reduceMotion);
    const bool animate = animated && !reduce;
    ShotLiftPresentation::set(m_liftLayer, LayerKey::transform,
                              lifted && !reduce ? ShotFrameLayer::liftScale : 1.0, animate);
    if (ShotController* owner = m_owner) {
        owner->frameView()->decoration().setLifted(lifted, animate, reduce);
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
    if (event->key() == Qt::Key_Control) {
        commandChanged(true);
    }
    if (event->key() == Qt::Key_Escape && m_press.state() != ShotPressGesture::State::idle &&
        !owner->isExportingDrag()) {
        cancelDragPreparation();
        m_downPoint.reset();
        m_moveStartPoint.reset();
        refreshCursor();
        return;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        showContextMenu(mapToGlobal(rect().center()));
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
    ImageFileDropView::keyPressEvent(event);
}

void ShotImageView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control && liveOwner()) {
        commandChanged(false);
    }
    ImageFileDropView::keyReleaseEvent(event);
}

void ShotImageView::contextMenuEvent(QContextMenuEvent* event) {
    showContextMenu(event->globalPos());
}

void ShotImageView::showContextMenu(QPoint globalPosition) {
    ShotController* owner = liveOwner();
    if (!owner) {
        return;
    }
    if (ShotWorkspace* workspace = owner->workspace()) {
        workspace->activate(owner->id());
    }
    setFocus(Qt::OtherFocusReason);
    owner->contextMenu(this, true)->popup(globalPosition);
}

void ShotImageView::refreshCursor() {
    const ShotController* owner = m_owner;
    const bool locked = owner && owner->pinState().locksFrame;
    const QPointF pointer = parentWidget() ? parentWidget()->mapFromGlobal(QCursor::pos()) -
                                                 QPointF(m_restingGeometry.topLeft())
                                           : QPointF(-1, -1);
    if (m_didMove) {
        setCursor(Qt::ClosedHandCursor);
    } else if (m_commandDown || m_press.state() == ShotPressGesture::State::lifted) {
        setCursor(Qt::OpenHandCursor);
    } else if (!locked && inGrip(pointer)) {
        setCursor(Qt::CrossCursor);
    } else {
        unsetCursor();
    }
}

} // namespace vistrel
