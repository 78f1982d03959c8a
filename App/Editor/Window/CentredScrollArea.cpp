#include "App/Editor/Window/CentredScrollArea.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// The origins of one axis: from the usual [0, canvas − view], widened to take the origin that
// centres the focus.
std::pair<int, int> widenedRange(double canvas, double view, double focusMiddle) {
    const double centring = focusMiddle - view * 0.5;
    const int low = static_cast<int>(std::lround(std::min(centring, 0.0)));
    const int high = static_cast<int>(std::lround(std::max(canvas - view, centring)));
    return {low, std::max(low, high)};
}

} // namespace

CentredScrollArea::CentredScrollArea(QWidget* parent)
    : QScrollArea(parent) {
    setAlignment(Qt::AlignCenter);
}

void CentredScrollArea::setFocusRect(const QRectF& focus) {
    m_focus = focus;
    constrain(origin());
}

QPoint CentredScrollArea::origin() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The base class narrows the ranges again whenever the view, the canvas or the layout
// changes; each time the wider ones are restored around the origin the view had.
bool CentredScrollArea::event(QEvent* event) {
    const QPoint proposed = origin();
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::LayoutRequest)
        constrain(proposed);
    return handled;
}

bool CentredScrollArea::eventFilter(QObject* watched, QEvent* event) {
    const QPoint proposed = origin();
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::Resize)
        constrain(proposed);
    return handled;
}

void CentredScrollArea::resizeEvent(QResizeEvent* event) {
    const QPoint proposed = origin();
    QScrollArea::resizeEvent(event);
    constrain(proposed);
}

void CentredScrollArea::scrollContentsBy(int dx, int dy) {
    if (m_focus)
        placeWidget();
    else
        QScrollArea::scrollContentsBy(dx, dy);
}

void CentredScrollArea::constrain(QPoint proposed) {
    if (!m_focus || !widget())
        return;
    if (m_constraining) {
        // A scroll bar that comes or goes resizes the view under the change: measure again.
        m_again = true;
        return;
    }
    m_constraining = true;
    for (int pass = 0; pass < 3; ++pass) {
        m_again = false;
        const QSize view = viewport()->size();
        const QSize canvas = widget()->size();
        const auto [left, right] =
            widenedRange(canvas.width(), view.width(), m_focus->center().x());
        const auto [top, bottom] =
            widenedRange(canvas.height(), view.height(), m_focus->center().y());
        horizontalScrollBar()->setRange(left, right);
        verticalScrollBar()->setRange(top, bottom);
        horizontalScrollBar()->setValue(std::clamp(proposed.x(), left, right));
        verticalScrollBar()->setValue(std::clamp(proposed.y(), top, bottom));
        if (!m_again)
            break;
    }
    m_constraining = false;
    placeWidget();
}

void CentredScrollArea::placeWidget() {
    if (!widget())
        return;
    const QRect scrolled = QStyle::visualRect(layoutDirection(), viewport()->rect(),
                                              QRect(-origin(), widget()->size()));
    widget()->move(scrolled.topLeft());
}

} // namespace vistrel
