#include "App/Kit/Controls/KeyboardButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vistrel {

KeyboardButton::KeyboardButton(const QString& title, QWidget* parent)
    : PressFeedbackButton(parent) {
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
}

void KeyboardButton::setBordered(bool bordered) {
    m_bordered = bordered;
    update();
}

void KeyboardButton::initStyleOption(QStyleOptionButton& option) const {
    option.initFrom(this);
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    option.features = m_bordered ? QStyleOptionButton::None : QStyleOptionButton::Flat;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
}

QSize KeyboardButton::sizeHint() const {
    QStyleOptionButton option;
    initStyleOption(option);
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
}

void KeyboardButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(option);
    if (m_bordered)
        painter.drawControl(QStyle::CE_PushButton, option);
    else
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

} // namespace vistrel
