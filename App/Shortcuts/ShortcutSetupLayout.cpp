#include "App/Shortcuts/ShortcutSetupLayout.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vistrel {

void ShortcutSetupLayout::install(QWidget* view, QWidget* window) {
    if (!view || !window || window->layout())
        return;
    auto* document = new QWidget;
    auto* documentLayout = new QVBoxLayout(document);
    documentLayout->setContentsMargins(24, 16, 24, 16);
    documentLayout->addWidget(view);
    documentLayout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    document->setAutoFillBackground(false);
    scroll->setWidget(document);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

} // namespace vistrel
