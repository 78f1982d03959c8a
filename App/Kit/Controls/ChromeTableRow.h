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

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace vistrel
