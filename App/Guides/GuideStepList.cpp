#include "App/Guides/GuideStepList.h"

#include "App/Kit/Controls/ChromeTableRow.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>

namespace vistrel {

namespace {

// The thumbnail scaled proportionally into the row's picture box.
QPixmap boxedThumbnail(const QImage& image, qreal scale) {
    QPixmap box(GuideStepList::thumbnailSize * scale);
    box.setDevicePixelRatio(scale);
    box.fill(Qt::transparent);
    if (image.isNull())
        return box;
    const QSizeF frame(GuideStepList::thumbnailSize);
    const QSizeF fitted = QSizeF(image.size()).scaled(frame, Qt::KeepAspectRatio);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF((frame.width() - fitted.width()) / 2,
                                     (frame.height() - fitted.height()) / 2),
                             fitted),
                      image);
    return box;
}

QWidget* rowView(const GuideStepList::Row& row, qreal scale) {
    auto* view = new QWidget;
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(8);
    auto* picture = new QLabel;
    picture->setFixedSize(GuideStepList::thumbnailSize);
    picture->setPixmap(boxedThumbnail(row.thumbnail, scale));
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("guideStepLabel"));
    // A step's title is the user's text, or a package's: never read as markup.
    text->setTextFormat(Qt::PlainText);
    const int width = GuideStepList::columnWidth - GuideStepList::thumbnailSize.width() - 36;
    text->setText(text->fontMetrics().elidedText(row.label, Qt::ElideRight, width));
    text->setToolTip(row.label.toHtmlEscaped());
    layout->addWidget(picture);
    layout->addWidget(text, 1);
    // The row passes clicks and drags to the list.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

GuideStepList::GuideStepList(QWidget* parent)
    : QListWidget(parent) {
    setItemDelegate(new ChromeTableRow(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true);
}

void GuideStepList::setRows(const std::vector<Row>& rows) {
    if (rows == m_rows && count() == int(rows.size()))
        return;
    m_rows = rows;
    const QSignalBlocker quiet(this);
    clear();
    const qreal scale = devicePixelRatioF();
    for (const Row& row : rows) {
        auto* item = new QListWidgetItem(this);
        item->setSizeHint(QSize(columnWidth, rowHeight));
        item->setData(Qt::AccessibleTextRole, row.label);
        setItemWidget(item, rowView(row, scale));
    }
}

QString GuideStepList::label(int row) const {
    const QListWidgetItem* found = item(row);
    return found ? found->data(Qt::AccessibleTextRole).toString() : QString();
}

int GuideStepList::dropRow(QPoint position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return position.y() < 0 ? 0 : count();
    const QRect bounds = visualRect(index);
    return index.row() + (position.y() > bounds.center().y() ? 1 : 0);
}

QItemSelectionModel::SelectionFlags GuideStepList::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    const auto command = QListWidget::selectionCommand(index, event);
    if (command == QItemSelectionModel::NoUpdate || !index.isValid() ||
        selectionModel()->isSelected(index))
        return command;
    if (shouldChangeSelection && !shouldChangeSelection())
        return QItemSelectionModel::NoUpdate;
    return command;
}

void GuideStepList::startDrag(Qt::DropActions) {
    const QModelIndexList chosen = selectedIndexes();
    if (chosen.isEmpty() || !dragData)
        return;
    QMimeData* data = dragData(chosen.front().row());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (QWidget* row = indexWidget(chosen.front()))
        drag->setPixmap(row->grab());
    // The guide reorders its steps itself; the list only carries the step.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool GuideStepList::acceptsDrag(const QDropEvent& event) const {
    return acceptsDropFrom && acceptsDropFrom(event.source());
}

void GuideStepList::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrag(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GuideStepList::dragMoveEvent(QDragMoveEvent* event) {
    if (!acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    // Shows the gap the drop would fall into.
    QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void GuideStepList::dropEvent(QDropEvent* event) {
    const int row = dropRow(event->position().toPoint());
    const bool taken =
        acceptsDrag(*event) && event->mimeData() && dropped && dropped(*event->mimeData(), row);
    if (taken) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

} // namespace vistrel
