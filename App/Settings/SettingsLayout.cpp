#include "App/Settings/SettingsLayout.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/PreferencesUI.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace vistrel::SettingsLayout {

QWidget* checkBoxRow(QCheckBox* box, const std::optional<QString>& subtitle) {
    const QString title = box->text();
    box->setAccessibleName(title);
    box->setText(QString());
    return PreferencesUI::row(title, box, subtitle);
}

QWidget* card(const QList<QWidget*>& views) {
    QList<QWidget*> separated;
    for (QWidget* view : views) {
        if (!separated.isEmpty()) {
            auto* divider = new ChromeSurfaceView(ChromeSurfaceView::Kind::divider);
            divider->setFixedHeight(1);
            separated.append(divider);
        }
        separated.append(view);
    }
    return PreferencesUI::card(separated, 12);
}

QWidget* leading(QWidget* control) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    layout->addStretch(1);
    return holder;
}

ChromeLabel* note(const QString& text) {
    return new ChromeLabel(text, 11, QFont::Normal, Chrome::secondary());
}

} // namespace vistrel::SettingsLayout
