#include "App/Shortcuts/ShortcutSetupLayout.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vistrel {

namespace {

// The scroll area takes a widget's minimum size for the height it needs; wrapped text is many
// lines tall at its narrowest, which showed a scroll bar over an empty window. The height the
// panel needs at the width it gets (its height for width) decides instead.
class DocumentView final : public QWidget {
public:
    QSize minimumSizeHint() const override {
        QSize size = QWidget::minimumSizeHint();
        if (hasHeightForWidth())
            size.setHeight(0);
        return size;
    }
};

} // namespace

void ShortcutSetupLayout::install(QWidget* view, QWidget* window) {
    if (!view || !window || window->layout())
        return;
    auto* document = new DocumentView;
    auto* documentLayout = new QVBoxLayout(document);
    documentLayout->setContentsMargins(24, 16, 24, 16);
    // The layout would make its least height, at the narrowest, the panel's minimum size.
    documentLayout->setSizeConstraint(QLayout::SetNoConstraint);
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
