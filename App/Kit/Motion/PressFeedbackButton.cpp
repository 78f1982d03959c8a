#include "App/Kit/Motion/PressFeedbackButton.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Motion/InterfaceMotion.h"
#include "App/Kit/Motion/WidgetLayer.h"

#include <QMouseEvent>
#include <QPointer>

namespace vistrel {

PressFeedbackButton::PressFeedbackButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_layer(new WidgetLayer(this)) {
    Chrome::observeAccessibilityChanges(this, [this] { resetPress(); });
}

void PressFeedbackButton::resetPress() {
    m_pointerPress = false;
    InterfaceMotion::press(this, false, false);
}

void PressFeedbackButton::reportHighlight(bool wasHighlighted) {
    if (isDown() != wasHighlighted)
        highlightChanged();
}

void PressFeedbackButton::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    const bool wasHighlighted = isDown();
    if (event->button() == Qt::LeftButton) {
        m_pointerPress = true;
        InterfaceMotion::press(this, true, true);
    }
    QAbstractButton::mousePressEvent(event);
    reportHighlight(wasHighlighted);
}

// Dragging out of the button lifts the highlight and springs back; dragging in again presses.
void PressFeedbackButton::mouseMoveEvent(QMouseEvent* event) {
    const bool wasHighlighted = isDown();
    QAbstractButton::mouseMoveEvent(event);
    if (isDown() == wasHighlighted)
        return;
    if (isDown()) {
        m_pointerPress = true;
        InterfaceMotion::press(this, isEnabled(), true);
    } else {
        InterfaceMotion::press(this, false, m_pointerPress);
        m_pointerPress = false;
    }
    highlightChanged();
}

void PressFeedbackButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasHighlighted = isDown();
    // A click handler may close the window and delete the button.
    const QPointer<PressFeedbackButton> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (!self)
        return;
    // A release outside, after the spring back began, settles at rest without animation.
    InterfaceMotion::press(this, false, m_pointerPress);
    m_pointerPress = false;
    reportHighlight(wasHighlighted);
}

void PressFeedbackButton::keyPressEvent(QKeyEvent* event) {
    const bool wasHighlighted = isDown();
    QAbstractButton::keyPressEvent(event);
    if (isDown() != wasHighlighted) {
        resetPress();
        highlightChanged();
    }
}

void PressFeedbackButton::keyReleaseEvent(QKeyEvent* event) {
    const bool wasHighlighted = isDown();
    const QPointer<PressFeedbackButton> self(this);
    QAbstractButton::keyReleaseEvent(event);
    if (self)
        reportHighlight(wasHighlighted);
}

void PressFeedbackButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        resetPress();
    else if (event->type() == QEvent::ParentChange)
        resetPress();
}

void PressFeedbackButton::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    resetPress();
}

void PressFeedbackButton::focusOutEvent(QFocusEvent* event) {
    const bool wasHighlighted = isDown();
    QAbstractButton::focusOutEvent(event);
    reportHighlight(wasHighlighted);
}

} // namespace vistrel
