#pragma once

#include <QRectF>
#include <QStyledItemDelegate>

namespace vistrel {

// Draws the rows of the library's list with the chrome selection: a soft rounded fill, a
// hairline and an indigo bar at the leading edge; selected cells keep their normal text
// colours.
class ChromeTableRow : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The selection shape and the accent bar of a row with these bounds.
    static QRectF selectionRect(const QRectF& row);
    static QRectF accentBarRect(const QRectF& row);
    // The selection of one row with these bounds, in `view`'s appearance.
    static void paintSelection(QPainter& painter, const QRectF& row, const QWidget* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace vistrel
