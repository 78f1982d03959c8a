#pragma once

#include <QAbstractButton>

namespace vistrel {

class WidgetLayer;

// The base of the kit's buttons: it shrinks slightly while the pointer holds it down and
// springs back on release. Keyboard activation shows no motion, and nothing moves where the
// interface may not animate.
class PressFeedbackButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PressFeedbackButton(QWidget* parent = nullptr);

    WidgetLayer& buttonLayer() const { return *m_layer; }
    // The platform's pressed state: down while the pointer or the space bar holds it.
    bool isHighlighted() const { return isDown(); }

protected:
    // Called after the pressed state changed.
    virtual void highlightChanged() {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void resetPress();
    void reportHighlight(bool wasHighlighted);

    WidgetLayer* m_layer;
    bool m_pointerPress = false;
};

} // namespace vistrel
