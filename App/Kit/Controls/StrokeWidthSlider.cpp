#include "App/Kit/Controls/StrokeWidthSlider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace vistrel {

StrokeWidthSlider::StrokeWidthSlider(QWidget* parent)
    : KeyboardSlider(parent) {
}

bool StrokeWidthSlider::cancelEdit() {
    if (!m_editToken)
        return false;
    const QUuid token = *std::exchange(m_editToken, std::nullopt);
    if (finishEdit)
        finishEdit(token, false);
    return true;
}

void StrokeWidthSlider::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || !beginEdit)
        return;
    const std::optional<QUuid> token = beginEdit();
    if (!token)
        return;
    m_editToken = token;
    m_trackingEdit = true;
    // While the press lasts, Escape anywhere in the application cancels the edit.
    qApp->installEventFilter(this);
    KeyboardSlider::mousePressEvent(event);
}

void StrokeWidthSlider::mouseReleaseEvent(QMouseEvent* event) {
    const QPointer<StrokeWidthSlider> self(this);
    KeyboardSlider::mouseReleaseEvent(event);
    if (self && m_trackingEdit)
        endPress();
}

void StrokeWidthSlider::endPress() {
    if (m_editToken && finishEdit)
        finishEdit(*m_editToken, true);
    qApp->removeEventFilter(this);
    m_editToken.reset();
    m_trackingEdit = false;
}

bool StrokeWidthSlider::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers blocking =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (key->key() == Qt::Key_Escape && !(key->modifiers() & blocking) && cancelEdit())
            return true;
    }
    return KeyboardSlider::eventFilter(watched, event);
}

} // namespace vistrel
