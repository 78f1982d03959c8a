#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

class Clock;

// The short card that confirms a clipboard capture: "✓" and the copied text for 0.9 s just
// below and right of the pointer, inside the visible area of its screen. It never takes the
// focus or a click (an override-redirect, input-transparent window).
class ClipboardCaptureConfirmation final {
public:
    static constexpr double duration = 0.9;
    // The card's least size; a longer text widens it.
    static constexpr Size cardSize{106, 36};

    // Production: the continuous clock.
    explicit ClipboardCaptureConfirmation(Clock* clock = nullptr);
    ~ClipboardCaptureConfirmation();

    // `point` in global screen points, y upward. Replaces a card still shown.
    void show(Point point);

    // The frame of a card of `size` for a point among the screens' frames and visible frames
    // (global screen points, y up).
    static Rect frame(Point point, const std::vector<std::pair<Rect, Rect>>& screenFrames,
                      Size size = cardSize);

    // The card on screen, if any.
    QWidget* card() const { return m_card; }

private:
    Task<void> dismiss(QPointer<QWidget> card, Nanoseconds deadline);

    Clock& m_clock;
    QPointer<QWidget> m_card;
    std::optional<TaskHandle<void>> m_dismissal;
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
