#include "App/Clips/Window/ClipSecondsField.h"

#include "App/Clips/Window/ClipRangeText.h"
#include "App/Kit/Chrome/ChromeFont.h"

#include <QInputMethodEvent>

namespace vistrel {

ClipSecondsField::ClipSecondsField(const QString& label, QWidget* parent)
    : QLineEdit(parent) {
    setAccessibleName(label);
    setFixedWidth(72);
    setAlignment(Qt::AlignCenter);
    setFont(ChromeFont::tabularDigits(12, QFont::Medium));
    setText(QStringLiteral("0"));
}

void ClipSecondsField::setSeconds(double seconds) {
    setText(ClipRangeText::format(seconds, locale()));
}

void ClipSecondsField::inputMethodEvent(QInputMethodEvent* event) {
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

} // namespace vistrel
