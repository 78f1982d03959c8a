#include "App/Library/RecentList.h"

#include "App/Kit/Controls/ChromeTableRow.h"
#include "App/Library/RecentThumbnailCell.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vistrel {

// One row of the list: the cell over the chrome selection when the row is selected.
class RecentRowView : public QWidget {
public:
    explicit RecentRowView(QWidget* parent)
        : QWidget(parent)
        , m_cell(new RecentThumbnailCell(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_cell);
    }

    RecentThumbnailCell& cell() const { return *m_cell; }
    void setSelected(bool selected) {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_selected)
            return;
        QPainter painter(this);
        ChromeTableRow::paintSelection(painter, QRectF(rect()), this);
    }

private:
    RecentThumbnailCell* m_cell;
    bool m_selected = false;
};

RecentList::RecentList(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("recent.list"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
}

RecentList::~RecentList() = default;

void RecentList::setSource(Source source) {
    m_source = std::move(source);
    reloadData();
}

void RecentList::reloadData() {
    for (const auto& [row, view] : m_shown) {
        if (m_source.removed)
            m_source.removed(view->cell(), row);
        view->hide();
        m_spare.push_back(view);
    }
    m_shown.clear();
    m_rowCount = m_source.rowCount ? std::max(m_source.rowCount(), 0) : 0;
    std::set<int> kept;
    std::copy_if(m_selection.begin(), m_selection.end(), std::inserter(kept, kept.end()),
                 [&](int row) { return row < m_rowCount; });
    m_selection = std::move(kept);
    updateScrollRange();
    layoutRows();
}

void RecentList::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    bar->setRange(0, std::max(0, m_rowCount * rowPitch - rowSpacing - height));
    bar->setPageStep(height);
    bar->setSingleStep(rowPitch);
}

void RecentList::layoutRows() {
    const int offset = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int first = m_rowCount ? std::clamp(offset / rowPitch, 0, m_rowCount - 1) : 0;
    const int last = m_rowCount ? std::clamp((offset + height) / rowPitch, 0, m_rowCount - 1) : -1;
    for (auto shown = m_shown.begin(); shown != m_shown.end();) {
        if (shown->first >= first && shown->first <= last) {
            ++shown;
            continue;
        }
        if (m_source.removed)
            m_source.removed(shown->second->cell(), shown->first);
        shown->second->hide();
        m_spare.push_back(shown->second);
        shown = m_shown.erase(shown);
    }
    const int width = viewport()->width();
    for (int row = first; row <= last; ++row) {
        auto found = m_shown.find(row);
        const bool added = found == m_shown.end();
        if (added) {
            RecentRowView* view = nullptr;
            if (m_spare.empty()) {
                view = new RecentRowView(viewport());
            } else {
                view = m_spare.back();
                m_spare.pop_back();
            }
            found = m_shown.emplace(row, view).first;
        }
        RecentRowView* view = found->second;
        view->setGeometry(0, row * rowPitch - offset, width, rowHeight);
        view->setSelected(m_selection.contains(row));
        if (!added)
            continue;
        if (m_source.configure)
            m_source.configure(view->cell(), row);
        view->show();
        if (m_source.added)
            m_source.added(view->cell(), row);
    }
}

void RecentList::forEachRowView(
    const std::function<void(RecentThumbnailCell&, int row)>& visit) const {
    for (const auto& [row, view] : m_shown)
        visit(view->cell(), row);
}

RecentThumbnailCell* RecentList::cell(int row) const {
    const auto found = m_shown.find(row);
    return found == m_shown.end() ? nullptr : &found->second->cell();
}

void RecentList::selectRows(const std::vector<int>& rows) {
    std::set<int> selection;
    for (const int row : rows)
        if (row >= 0 && row < m_rowCount)
            selection.insert(row);
    changeSelection(std::move(selection), selection.empty() ? -1 : *selection.begin());
}

void RecentList::scrollToRow(int row) {
    if (row < 0 || row >= m_rowCount)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int top = row * rowPitch;
    if (top < bar->value())
        bar->setValue(top);
    else if (top + rowHeight > bar->value() + viewport()->height())
        bar->setValue(top + rowHeight - viewport()->height());
}

void RecentList::changeSelection(std::set<int> selection, int anchor) {
    m_anchor = anchor;
    if (selection == m_selection)
        return;
    m_selection = std::move(selection);
    for (const auto& [row, view] : m_shown)
        view->setSelected(m_selection.contains(row));
    emit selectionChanged();
}

void RecentList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void RecentList::scrollContentsBy(int, int) {
    layoutRows();
}

int RecentList::rowAt(const QPoint& point) const {
    const int y = point.y() + verticalScrollBar()->value();
    const int row = y / rowPitch;
    if (y < 0 || row >= m_rowCount || y % rowPitch >= rowHeight)
        return -1;
    return row;
}

void RecentList::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return;
    if (row < 0) {
        changeSelection({}, -1);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers.testFlag(Qt::ShiftModifier) && m_anchor >= 0) {
        std::set<int> range;
        for (int index = std::min(row, m_anchor); index <= std::max(row, m_anchor); ++index)
            range.insert(index);
        changeSelection(std::move(range), m_anchor);
    } else if (modifiers.testFlag(Qt::ControlModifier)) {
        std::set<int> toggled = m_selection;
        if (!toggled.erase(row))
            toggled.insert(row);
        changeSelection(std::move(toggled), row);
    } else {
        changeSelection({row}, row);
    }
}

void RecentList::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0)
        emit activated(row);
}

void RecentList::moveSelection(int row, bool extend) {
    if (m_rowCount == 0)
        return;
    row = std::clamp(row, 0, m_rowCount - 1);
    if (extend && m_anchor >= 0) {
        std::set<int> range;
        for (int index = std::min(row, m_anchor); index <= std::max(row, m_anchor); ++index)
            range.insert(index);
        changeSelection(std::move(range), m_anchor);
    } else {
        changeSelection({row}, row);
    }
    scrollToRow(row);
}

void RecentList::keyPressEvent(QKeyEvent* event) {
    const int current = m_selection.empty() ? -1 : (m_anchor >= 0 ? *m_selection.rbegin() : -1);
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    const int page = std::max(1, viewport()->height() / rowPitch);
    switch (event->key()) {
    case Qt::Key_Down:
        moveSelection(current + 1, extend);
        return;
    case Qt::Key_Up:
        moveSelection(current < 0 ? m_rowCount - 1 : current - 1, extend);
        return;
    case Qt::Key_PageDown:
        moveSelection(current + page, extend);
        return;
    case Qt::Key_PageUp:
        moveSelection(current - page, extend);
        return;
    case Qt::Key_Home:
        moveSelection(0, extend);
        return;
    case Qt::Key_End:
        moveSelection(m_rowCount - 1, extend);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selection.size() == 1) {
            emit activated(*m_selection.begin());
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace vistrel
