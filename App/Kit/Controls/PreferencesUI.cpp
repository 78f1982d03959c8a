#include "App/Kit/Controls/PreferencesUI.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"

#include <QFrame>
#include <QVBoxLayout>

namespace vistrel::PreferencesUI {

QWidget* column(const QList<QWidget*>& views, int spacing) {
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Views that ask to expand span the column; the others keep their own width at its start.
    for (QWidget* view : views) {
        const bool expands = view->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        layout->addWidget(view, 0, expands ? Qt::Alignment() : Qt::AlignLeft);
    }
    return stack;
}

QWidget* card(QWidget* content, int padding) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("preferencesCard"));
    QColor fill = Chrome::text().resolved();
    fill.setAlphaF(0.04);
    QColor edge = Chrome::stroke().resolved();
    frame->setStyleSheet(QStringLiteral("#preferencesCard { background: %1; border: 1px solid %2; "
                                        "border-radius: 10px; }")
                             .arg(fill.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(content);
    return frame;
}

} // namespace vistrel::PreferencesUI
