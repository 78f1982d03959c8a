#include "App/Editor/Window/EditorPopover.h"

#include "App/Kit/Chrome/Chrome.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace vistrel {

EditorPopover::EditorPopover(QWidget* content, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_content(content) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Chrome::surface().resolved());
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content);
}

void EditorPopover::showUnder(QWidget* anchor) {
    adjustSize();
    QPoint origin = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        origin.setX(std::clamp(origin.x(), available.left(),
                               std::max(available.left(), available.right() - width())));
        origin.setY(std::clamp(origin.y(), available.top(),
                               std::max(available.top(), available.bottom() - height())));
    }
    move(origin);
    show();
}

void EditorPopover::closeEvent(QCloseEvent* event) {
    QFrame::closeEvent(event);
    if (onClose) {
        // A copy: the callback may drop the popover's owner.
        const std::function<void()> closed = onClose;
        onClose = nullptr;
        closed();
    }
}

} // namespace vistrel
