#include "VistrelKit/Shot/ShotPressGesture.h"

#include <cmath>

namespace vistrel {

namespace {

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

ShotPressGesture::Effects ShotPressGesture::cancel() {
    Effects effects;
    switch (m_state) {
    case State::idle:
        break;
    case State::pressed:
    case State::exporting:
        effects = {Effect::cancelPreparation};
        break;
    case State::moving:
        effects = {Effect::finishMove, Effect::cancelPreparation};
        break;
    case State::lifted:
        effects = {Effect::settle, Effect::cancelPreparation};
        break;
    }
    m_state = State::idle;
    m_holdDeadline.reset();
    return effects;
}

ShotPressGesture::Effects ShotPressGesture::press(QPointF point, double now, bool command,
                                                  bool locked, int clickCount) {
    Effects effects = cancel();
    if (clickCount > 1) {
        effects.push_back(Effect::edit);
        return effects;
    }
    m_down = point;
    m_latest = point;
    m_locked = locked;
    m_immediateExport = command || locked;
    m_state = State::pressed;
    m_holdDeadline = command ? std::nullopt : std::optional(now + holdDuration);
    effects.push_back(Effect::prepare);
    return effects;
}

void ShotPressGesture::liftAtLatest(Effects& effects) {
    m_holdDeadline.reset();
    m_liftPoint = m_latest;
    m_state = State::lifted;
    effects.push_back(Effect::lift);
}

ShotPressGesture::Effects ShotPressGesture::timerFired(double now) {
    Effects effects;
    if (m_state == State::pressed && m_holdDeadline && *m_holdDeadline <= now) {
        liftAtLatest(effects);
    }
    return effects;
}

ShotPressGesture::Effects ShotPressGesture::commandChanged(bool down) {
    if (down && m_state == State::pressed) {
        m_immediateExport = true;
        m_holdDeadline.reset();
    }
    return {};
}

ShotPressGesture::Effects ShotPressGesture::drag(QPointF point, double now, bool command) {
    if (command && m_state == State::pressed) {
        m_immediateExport = true;
        m_holdDeadline.reset();
    }
    Effects effects;
    if (m_state == State::pressed) {
        if (m_holdDeadline && *m_holdDeadline <= now) {
            // The hold time passed before its timer was handled: lift where the pointer was,
            // then judge this drag from the lift point.
            liftAtLatest(effects);
        } else {
            m_latest = point;
            const double moved = distance(point, m_down);
            if (m_immediateExport) {
                if (moved >= exportTolerance) {
                    m_state = State::exporting;
                    m_holdDeadline.reset();
                    effects.push_back(Effect::exportImage);
                }
            } else if (!m_locked && moved >= moveTolerance) {
                m_state = State::moving;
                m_holdDeadline.reset();
                effects = {Effect::cancelPreparation, Effect::move};
            }
            return effects;
        }
    }
    m_latest = point;
    switch (m_state) {
    case State::moving:
        effects.push_back(Effect::move);
        break;
    case State::lifted:
        if (distance(point, m_liftPoint) >= exportTolerance) {
            m_state = State::exporting;
            effects.push_back(Effect::exportImage);
        }
        break;
    default:
        break;
    }
    return effects;
}

ShotPressGesture::Effects ShotPressGesture::mouseUp() {
    // A started drag-out owns its end: the session reports it.
    return m_state == State::exporting ? Effects{} : cancel();
}

void ShotPressGesture::sessionEnded() {
    m_state = State::idle;
    m_holdDeadline.reset();
}

} // namespace vistrel
