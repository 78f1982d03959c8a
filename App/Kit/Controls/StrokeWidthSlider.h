#pragma once

#include "App/Kit/Controls/KeyboardSlider.h"

#include <QUuid>

#include <functional>
#include <optional>

namespace vistrel {

// The editor's stroke-width slider: a press-and-drag is one edit under a token, so the whole
// drag is one undo step, and Escape during the drag abandons it. The owner opens and closes
// the edit through the two callbacks and reads `isTrackingEdit` in its value handler.
class StrokeWidthSlider final : public KeyboardSlider {
    Q_OBJECT

public:
    explicit StrokeWidthSlider(QWidget* parent = nullptr);

    // Opens an edit at the start of a press; no token refuses the press.
    std::function<std::optional<QUuid>()> beginEdit;
    // Closes the edit: true committed, false cancelled.
    std::function<void(const QUuid& token, bool committed)> finishEdit;

    std::optional<QUuid> editToken() const { return m_editToken; }
    bool isTrackingEdit() const { return m_trackingEdit; }

    // Abandons the open edit; false when there was none.
    bool cancelEdit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endPress();

    std::optional<QUuid> m_editToken;
    bool m_trackingEdit = false;
};

} // namespace vistrel
