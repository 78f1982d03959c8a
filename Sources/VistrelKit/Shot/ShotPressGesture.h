#pragma once

#include <QPointF>

#include <optional>
#include <vector>

namespace vistrel {

// What a press on a shot image means: a plain drag moves the window, holding still for a
// quarter of a second lifts the image so that a small drag pulls it out as a file, and a
// Ctrl-press (or any press on a locked shot) drags it out at once; a double click edits.
// A plain value fed with explicit points and times (seconds on the caller's clock); the image
// view owns the timer and carries the effects out in order.
class ShotPressGesture {
public:
    enum class State { idle, pressed, moving, lifted, exporting };
    enum class Effect {
        prepare,
        cancelPreparation,
        move,
        finishMove,
        lift,
        settle,
        exportImage,
        edit
    };
    using Effects = std::vector<Effect>;

    static constexpr double holdDuration = 0.25;
    static constexpr double moveTolerance = 4.0;
    static constexpr double exportTolerance = 3.0;

    Effects press(QPointF point, double now, bool command, bool locked, int clickCount);
    Effects drag(QPointF point, double now, bool command);
    Effects timerFired(double now);
    Effects commandChanged(bool down);
    Effects mouseUp();
    Effects cancel();
    // The drag-out's session ended: back to idle without effects.
    void sessionEnded();

    State state() const { return m_state; }
    std::optional<double> holdDeadline() const { return m_holdDeadline; }

private:
    void liftAtLatest(Effects& effects);

    State m_state = State::idle;
    std::optional<double> m_holdDeadline;
    QPointF m_down;
    QPointF m_latest;
    QPointF m_liftPoint;
    bool m_immediateExport = false;
    bool m_locked = false;
};

} // namespace vistrel
