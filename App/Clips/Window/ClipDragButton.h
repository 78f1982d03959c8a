#pragma once

#include "App/Kit/Controls/ChromeButton.h"

#include <QPoint>

#include <functional>
#include <optional>

namespace vistrel {

// The save button: a click saves, and a press that moves 3 points drags the output out. The
// file is written before the drag starts, so the drag begins only once `finishDrag` is called
// while the button is still held; a release before then starts nothing.
class ClipDragButton : public ChromeButton {
    Q_OBJECT

public:
    static constexpr double dragDistance = 3;

    ClipDragButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);

    // The press moved far enough: prepare the file. False when there is nothing to drag.
    std::function<bool()> onDragBegan;

    bool isHeld() const { return m_press.has_value(); }
    bool isPreparingDrag() const { return m_preparing; }
    // The prepared file, while the button is held: the drag starts now and returns when it
    // ends. False when the button was released meanwhile.
    bool finishDrag(const QUrl& file);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void endPress();

    std::optional<QPointF> m_press;
    bool m_preparing = false;
};

} // namespace vistrel
