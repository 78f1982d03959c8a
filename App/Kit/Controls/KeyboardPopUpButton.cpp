#include "App/Kit/Controls/KeyboardPopUpButton.h"

#include <QMetaMethod>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace vistrel {

KeyboardPopUpButton::KeyboardPopUpButton(QWidget* parent)
    : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

bool KeyboardPopUpButton::hasAction() const {
    return isSignalConnected(QMetaMethod::fromSignal(&QComboBox::activated));
}

void KeyboardPopUpButton::setIconOnly(bool iconOnly) {
    m_iconOnly = iconOnly;
    update();
}

void KeyboardPopUpButton::paintEvent(QPaintEvent* event) {
    if (!m_iconOnly) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace vistrel
