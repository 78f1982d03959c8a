#pragma once

#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

#include <functional>
#include <vector>

namespace vistrel {

namespace InspectorMenu {

// Pictures for the items of a row that chooses a look, found by the row's title: the row is
// built from names and values only.
void decorate(KeyboardPopUpButton& popUp, const QString& title);

} // namespace InspectorMenu

template <class T>
KeyboardPopUpButton* inspectorMenu(MarkupInspector& inspector, const QString& title,
                                   std::vector<T> values, const QStringList& names, const T& value,
                                   std::function<void(const T&)> apply) {
    auto* popUp = new KeyboardPopUpButton;
    QFont font = popUp->font();
    font.setPixelSize(12);
    popUp->setFont(font);
    popUp->addItems(names);
    const auto found = std::find(values.begin(), values.end(), value);
    popUp->setCurrentIndex(found == values.end() ? 0 : static_cast<int>(found - values.begin()));
    InspectorMenu::decorate(*popUp, title);
    const QPointer<KeyboardPopUpButton> control(popUp);
    inspector.setAction(popUp, [control, values = std::move(values), apply = std::move(apply)] {
        if (!control)
            return;
        const int index = control->currentIndex();
        if (index >= 0 && index < static_cast<int>(values.size()))
            apply(values[static_cast<std::size_t>(index)]);
    });
    QObject::connect(popUp, &QComboBox::activated, &inspector,
                     [&inspector, popUp] { inspector.act(popUp); });
    inspector.row(title, popUp);
    return popUp;
}

} // namespace vistrel
