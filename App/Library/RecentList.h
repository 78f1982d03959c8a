#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace vistrel {

class RecentThumbnailCell;
class RecentRowView;

// The library's list: rows of one fixed height, each a RecentThumbnailCell in a row view, made
// only for the rows on screen and recycled while scrolling. Its source configures a cell for a
// row and hears when a row view is added to the list and removed from it, which is where the
// cells' thumbnail requests start and stop.
class RecentList : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;
    static constexpr int rowSpacing = 2;
    static constexpr int rowPitch = rowHeight + rowSpacing;

    struct Source {
        std::function<int()> rowCount;
        std::function<void(RecentThumbnailCell&, int row)> configure;
        std::function<void(RecentThumbnailCell&, int row)> added;
        std::function<void(RecentThumbnailCell&, int row)> removed;
    };

    explicit RecentList(QWidget* parent = nullptr);
    ~RecentList() override;

    void setSource(Source source);
    // Every row view on screen is removed and made again from the source.
    void reloadData();

    // Ascending.
    std::vector<int> selectedRows() const { return {m_selection.begin(), m_selection.end()}; }
    // Replaces the selection; rows outside the list are left out.
    void selectRows(const std::vector<int>& rows);
    void scrollToRow(int row);
    // The row views the list holds now, by row.
    void forEachRowView(const std::function<void(RecentThumbnailCell&, int row)>& visit) const;
    // The cell of a row on screen, else none.
    RecentThumbnailCell* cell(int row) const;
    int rowCount() const { return m_rowCount; }

signals:
    void selectionChanged();
    void activated(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateScrollRange();
    void layoutRows();
    int rowAt(const QPoint& viewportPoint) const;
    void changeSelection(std::set<int> selection, int anchor);
    void moveSelection(int row, bool extend);

    Source m_source;
    int m_rowCount = 0;
    std::map<int, RecentRowView*> m_shown;
    std::vector<RecentRowView*> m_spare;
    std::set<int> m_selection;
    int m_anchor = -1;
};

} // namespace vistrel
