#include "App/Settings/PreferencesUI.h"

#include "App/Settings/InsetCardView.h"

#include <QVBoxLayout>

namespace vistrel::PreferencesUI {

InsetCardView* card(const std::vector<QWidget*>& views, double padding, QWidget* parent) {
    auto* card = new InsetCardView(parent);
    auto* column = new QVBoxLayout(card);
    const int inset = int(padding);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);
    for (QWidget* view : views)
        column->addWidget(view);
    return card;
}

} // namespace vistrel::PreferencesUI
