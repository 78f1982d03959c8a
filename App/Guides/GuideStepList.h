#pragma once

#include <QImage>
#include <QListWidget>

#include <functional>
#include <vector>

namespace vistrel {

// The step list of a guide window: one row per step with its thumbnail and numbered title,
// reordered by dragging a row into a gap. The guide decides whether the selection may move
// and what a drag carries and a drop does.
class GuideStepList final : public QListWidget {
    Q_OBJECT

public:
    struct Row {
        QImage thumbnail; // none while it is drawn
        QString label;
        bool operator==(const Row& other) const {
            return label == other.label && thumbnail.cacheKey() == other.thumbnail.cacheKey();
        }
    };

    static constexpr int columnWidth = 230;
    static constexpr int rowHeight = 60;
    static constexpr QSize thumbnailSize{64, 48};

    explicit GuideStepList(QWidget* parent = nullptr);

    // Every row made afresh, unless the rows are those shown: a press on a row survives the
    // refresh its selection causes.
    void setRows(const std::vector<Row>& rows);
    // The text of a row's label.
    QString label(int row) const;
    // The gap a drop at `position` falls into: 0 above the first row, count() below the last.
    int dropRow(QPoint position) const;

    // False keeps the selection where it is (a refused commit of the guide's fields).
    std::function<bool()> shouldChangeSelection;
    std::function<QMimeData*(int row)> dragData;
    std::function<bool(const QObject* source)> acceptsDropFrom;
    // The dragged data falls into gap `row`; true when the guide took it.
    std::function<bool(const QMimeData& data, int row)> dropped;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrag(const QDropEvent& event) const;

    std::vector<Row> m_rows;
};

} // namespace vistrel
