#pragma once

#include "App/Capture/Overlay/SelectionAppearance.h"

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace vistrel {

class Clock;
class SelectionBadgeView;

// The label that names a toolbar control once the pointer has rested on it: shown 0.45 s after
// the pointer comes onto a control, moved at once to a neighbour, hidden 0.1 s after the
// pointer leaves every control, faded in and out over 0.12 s. Works in the view's widget space.
class SelectionHoverLabel : public QObject {
    Q_OBJECT

public:
    struct Control {
        QPointer<QWidget> control;
        QString title;
        std::optional<QString> keyHint;
    };
    struct Sources {
        // The controls that can show a label, in order; empty while the bar is not shown.
        std::function<QList<Control>()> controls;
        // Where the label may go, view widget space.
        std::function<QRectF()> visibleArea;
        // Fades may play.
        std::function<bool()> mayAnimate;
        double scale = 1;
    };

    SelectionHoverLabel(QWidget* view, Clock& clock, SelectionAppearance appearance,
                        Sources sources);
    ~SelectionHoverLabel() override;

    // The pointer is at the point (view widget space).
    void update(QPointF point);
    void show(QWidget* control, bool animated);
    void hide(bool animated);
    // Re-shows a shown label with the current contrast settings, or keeps a hidden one hidden.
    void refreshAppearance();

    bool isShown() const { return m_shown; }
    QWidget* hoveredControl() const { return m_hovered; }
    SelectionBadgeView* badge() const { return m_badge; }

private:
    std::optional<Control> entry(QWidget* control) const;
    QRectF inView(QWidget* widget) const;
    Task<void> showAfterDwell(QPointer<QWidget> control);
    Task<void> hideAfterLeaving();
    void cancelTasks();

    QWidget* m_view;
    Clock& m_clock;
    SelectionAppearance m_appearance;
    Sources m_sources;
    SelectionBadgeView* m_badge;
    QGraphicsOpacityEffect* m_opacity;
    QVariantAnimation* m_fade;
    QPointer<QWidget> m_hovered;
    std::optional<TaskHandle<void>> m_showTask;
    std::optional<TaskHandle<void>> m_hideTask;
    qint64 m_generation = 0;
    bool m_shown = false;
    // The dwell and leave delays end with the label.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
