#include "App/Kit/Controls/ChromeTableRow.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vistrel {

QRectF ChromeTableRow::selectionRect(const QRectF& row) {
    return row.adjusted(2, 1, -2, -1);
}

QRectF ChromeTableRow::accentBarRect(const QRectF& row) {
    return {row.left() + 3.5, row.top() + 6, 3, std::max(row.height() - 12, 0.0)};
}

void ChromeTableRow::paintSelection(QPainter& painter, const QRectF& row, const QWidget* view) {
    const bool contrast = ChromeEnvironment::shared().options().increaseContrast;
    const bool dark = view ? ChromeEnvironment::isDark(view) : ChromeEnvironment::shared().isDark();
    QPainterPath shape;
    shape.addRoundedRect(selectionRect(row), 6, 6);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, Chrome::text().withAlpha(contrast ? 0.18 : 0.065).resolved(view));
    QColor outline =
        contrast ? Chrome::text().resolved(view) : QColor(dark ? Qt::white : Qt::black);
    if (!contrast)
        outline.setAlphaF(0.06f);
    painter.strokePath(shape, QPen(outline, contrast ? 1 : 0.5));
    QPainterPath bar;
    bar.addRoundedRect(accentBarRect(row), 1.5, 1.5);
    painter.fillPath(bar, Chrome::linearIndigo().resolved(view));
}

void ChromeTableRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool drawsSelection =
        selected && (!view || view->selectionMode() != QAbstractItemView::NoSelection);
    cell.state &= ~QStyle::State_Selected;
    if (drawsSelection && index.column() == 0) {
        // One shape per row: the first column draws it across the whole row.
        QRectF row = option.rect;
        if (view)
            row.setRight(view->viewport()->width());
        painter->save();
        paintSelection(*painter, row, option.widget);
        painter->restore();
    }
    QStyledItemDelegate::paint(painter, cell, index);
}

} // namespace vistrel
