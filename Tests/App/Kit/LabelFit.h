#pragma once

#include "App/Kit/Controls/KeyboardPopUpButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <cmath>

namespace vistrel::testing {

// "text: needs N, has M" for every label, check box, radio button and pop-up under `root` (shown
// with it) whose frame is narrower than its text in its own font: what a person sees as a cut
// label.
inline QStringList clippedLabels(const QWidget& root) {
    QStringList clipped;
    const auto report = [&](const QString& text, double needed, int available) {
        if (std::ceil(needed) > available)
            clipped << QStringLiteral("%1: needs %2, has %3")
                           .arg(text)
                           .arg(std::ceil(needed))
                           .arg(available);
    };
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root) || widget->width() <= 0)
            continue;
        const QFontMetricsF metrics(widget->font());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
                continue;
            const int margins = 2 * (label->margin() + std::max(label->indent(), 0));
            report(label->text(), metrics.horizontalAdvance(label->text()),
                   label->contentsRect().width() - margins);
        } else if (qobject_cast<const QCheckBox*>(widget) ||
                   qobject_cast<const QRadioButton*>(widget)) {
            const auto* button = static_cast<const QAbstractButton*>(widget);
            if (!button->text().isEmpty())
                report(button->text(), button->sizeHint().width(), button->width());
        } else if (const auto* popUp = qobject_cast<const QComboBox*>(widget)) {
            const auto* keyboard = qobject_cast<const KeyboardPopUpButton*>(popUp);
            if (popUp->currentText().isEmpty() || (keyboard && keyboard->isIconOnly()))
                continue;
            QStyleOptionComboBox option;
            option.initFrom(popUp);
            option.editable = popUp->isEditable();
            const QRect field = popUp->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, popUp);
            report(popUp->currentText(), metrics.horizontalAdvance(popUp->currentText()),
                   field.width());
        }
    }
    return clipped;
}

} // namespace vistrel::testing
