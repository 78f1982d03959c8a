#include "App/Clips/Window/ClipTrimTrack.h"

#include "App/Clips/Window/ClipTrimHandle.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

constexpr double frameGap = 1.0 / 30;
constexpr double inset = 8;
constexpr double handleWidth = 12;

} // namespace

ClipTrimTrack::ClipTrimTrack(QWidget* parent)
    : QWidget(parent)
    , m_startHandle(new ClipTrimHandle(*this, true))
    , m_endHandle(new ClipTrimHandle(*this, false)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(60);
    QWidget::setTabOrder(m_startHandle, m_endHandle);
    placeHandles();
}

void ClipTrimTrack::setDuration(double seconds) {
    m_duration = seconds;
    placeHandles();
    update();
}

bool ClipTrimTrack::setRange(double start, double end) {
    if (!(std::isfinite(m_duration) && m_duration > 0) || !std::isfinite(start) ||
        !std::isfinite(end) || start < 0 || end > m_duration || !(start < end)) {
        return false;
    }
    m_start = start;
    m_end = end;
    placeHandles();
    update();
    return true;
}

void ClipTrimTrack::setImages(std::vector<QImage> images) {
    m_images = std::move(images);
    update();
}

void ClipTrimTrack::setPlayhead(double seconds) {
    m_playhead = seconds;
    update();
}

double ClipTrimTrack::gap() const {
    return std::min(m_duration, frameGap);
}

double ClipTrimTrack::clamped(bool isStart, double value) const {
    if (isStart)
        return std::min(std::max(value, 0.0), std::max(m_end - gap(), 0.0));
    return std::max(std::min(value, m_duration), std::min(m_start + gap(), m_duration));
}

void ClipTrimTrack::adjust(bool isStart, double value) {
    if (!std::isfinite(value))
        return;
    const double moved = clamped(isStart, value);
    if (isStart)
        setRange(moved, m_end);
    else
        setRange(m_start, moved);
    if (onChange)
        onChange(m_start, m_end, isStart);
}

QRectF ClipTrimTrack::strip() const {
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

double ClipTrimTrack::x(double seconds) const {
    const QRectF bounds = strip();
    return bounds.left() + bounds.width() * seconds / std::max(m_duration, 0.001);
}

double ClipTrimTrack::seconds(double x) const {
    const QRectF bounds = strip();
    return m_duration * (x - bounds.left()) / std::max(bounds.width(), 1.0);
}

void ClipTrimTrack::placeHandles() {
    const QRectF bounds = strip();
    const auto place = [&](ClipTrimHandle* handle, double time) {
        handle->setGeometry(
            QRectF(x(time) - handleWidth / 2, bounds.top() - 2, handleWidth, bounds.height() + 4)
                .toRect());
    };
    place(m_startHandle, m_start);
    place(m_endHandle, m_end);
}

void ClipTrimTrack::resizeEvent(QResizeEvent*) {
    placeHandles();
}

void ClipTrimTrack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = strip();
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(bounds, 6, 6);
    painter.setClipPath(clip);
    painter.fillRect(bounds, Chrome::canvas().resolved(this));
    if (!m_images.empty()) {
        const double width = bounds.width() / double(m_images.size());
        for (std::size_t i = 0; i < m_images.size(); ++i) {
            painter.drawImage(QRectF(bounds.left() + width * double(i), bounds.top(), width + 0.5,
                                     bounds.height()),
                              m_images[i]);
        }
    }
    const QColor dim(0, 0, 0, int(std::lround(0.48 * 255)));
    const double startX = x(m_start);
    const double endX = x(m_end);
    painter.fillRect(
        QRectF(bounds.left(), bounds.top(), std::max(startX - bounds.left(), 0.0), bounds.height()),
        dim);
    painter.fillRect(
        QRectF(endX, bounds.top(), std::max(bounds.right() - endX, 0.0), bounds.height()), dim);
    painter.restore();
    painter.setPen(QPen(Chrome::text().resolved(this), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(startX, bounds.top(), std::max(endX - startX, 0.0), bounds.height()));
    if (m_start <= m_playhead && m_playhead <= m_end) {
        painter.setPen(QPen(Qt::white, 1.5));
        const double playheadX = x(m_playhead);
        painter.drawLine(QPointF(playheadX, bounds.top() + 4),
                         QPointF(playheadX, bounds.bottom() - 4));
    }
}

void ClipTrimTrack::mousePressEvent(QMouseEvent* event) {
    const double pointer = event->position().x();
    const bool nearStart = std::abs(pointer - x(m_start)) <= std::abs(pointer - x(m_end));
    m_draggingStart = nearStart;
    ClipTrimHandle* handle = nearStart ? m_startHandle : m_endHandle;
    handle->setFocus(Qt::MouseFocusReason);
    adjust(nearStart, seconds(pointer));
}

void ClipTrimTrack::mouseMoveEvent(QMouseEvent* event) {
    if (!m_draggingStart)
        return;
    const double time = seconds(event->position().x());
    if (!std::isfinite(time))
        return;
    adjust(*m_draggingStart, time);
}

void ClipTrimTrack::mouseReleaseEvent(QMouseEvent*) {
    m_draggingStart.reset();
}

std::map<std::string, bool> ClipTrimTrack::runFunctionalChecks() {
    ClipTrimTrack track;
    track.setDuration(60);
    struct Report {
        double start = 0;
        double end = 0;
        bool isStart = false;
    };
    std::optional<Report> last;
    track.onChange = [&](double start, double end, bool isStart) {
        last = Report{start, end, isStart};
    };
    track.setRange(10, 20);
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-5; };
    std::map<std::string, bool> checks;

    track.startHandle().increment();
    checks["trim_handle_accessibility_increment_matches_draft"] =
        near(track.start(), 10.1) && last && last->isStart;
    track.endHandle().decrement();
    checks["trim_handle_accessibility_decrement_matches_draft"] =
        near(track.end(), 19.9) && last && !last->isStart;
    track.adjust(true, 100);
    checks["trim_handle_start_keeps_one_frame_gap"] =
        near(track.end() - track.start(), frameGap) && track.start() < track.end();
    track.adjust(false, -100);
    checks["trim_handle_end_keeps_order_and_bounds"] =
        track.start() < track.end() && track.end() <= track.duration();
    const double start = track.start();
    const double end = track.end();
    track.adjust(true, std::nan(""));
    track.setRange(std::nan(""), 5);
    checks["trim_handle_invalid_values_preserve_last_range"] =
        track.start() == start && track.end() == end;
    checks["trim_handle_callback_matches_endpoints"] =
        last && last->start == track.start() && last->end == track.end();
    return checks;
}

} // namespace vistrel
