#include "App/Clips/Window/ClipTrimHandle.h"

#include "App/Clips/Window/ClipTrimTrack.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vistrel {

namespace {

constexpr double keyStep = 0.1;
constexpr double shiftKeyStep = 1.0;

} // namespace

ClipTrimHandle::ClipTrimHandle(ClipTrimTrack& track, bool isStart)
    : QWidget(&track)
    , m_track(track)
    , m_isStart(isStart) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeHorCursor);
    setAccessibleName(isStart ? L10n::clipStartTime() : L10n::clipEndTime());
}

double ClipTrimHandle::time() const {
    return m_isStart ? m_track.start() : m_track.end();
}

void ClipTrimHandle::increment() {
    m_track.adjust(m_isStart, time() + keyStep);
}

void ClipTrimHandle::decrement() {
    m_track.adjust(m_isStart, time() - keyStep);
}

void ClipTrimHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Chrome::text().resolved(this));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    const QPointF mid = QRectF(rect()).center();
    painter.setBrush(Chrome::inverseText().resolved(this));
    painter.drawRoundedRect(QRectF(mid.x() - 1, mid.y() - 7, 2, 14), 1, 1);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Chrome::linearIndigo().resolved(this), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void ClipTrimHandle::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    follow(event->position());
}

void ClipTrimHandle::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        follow(event->position());
}

void ClipTrimHandle::keyPressEvent(QKeyEvent* event) {
    const double step = event->modifiers() & Qt::ShiftModifier ? shiftKeyStep : keyStep;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        m_track.adjust(m_isStart, time() - step);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        m_track.adjust(m_isStart, time() + step);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ClipTrimHandle::follow(QPointF pointer) {
    m_track.adjust(m_isStart, m_track.seconds(mapToParent(pointer).x()));
}

} // namespace vistrel
