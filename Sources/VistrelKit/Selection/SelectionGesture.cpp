#include "VistrelKit/Selection/SelectionGesture.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vistrel {

namespace {

bool isFinite(Point point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

bool isUsableBounds(const Rect& bounds) {
    const double values[] = {bounds.origin.x,    bounds.origin.y, bounds.size.width,
                             bounds.size.height, bounds.maxX(),   bounds.maxY()};
    return std::all_of(std::begin(values), std::end(values),
                       [](double value) { return std::isfinite(value); }) &&
           bounds.size.width > 0 && bounds.size.height > 0;
}

// Raised to the lower limit first, then lowered to the upper one: the upper limit wins.
double clampUpperWins(double value, double lower, double upper) {
    return std::min(upper, std::max(lower, value));
}

} // namespace

void SelectionGesture::begin(Point point, const Rect& bounds, Modifiers modifiers) {
    m_isDragging = false;
    m_rect.reset();
    m_lockedAxis.reset();
    m_modifiers = {};
    m_horizontalSign = 1;
    m_verticalSign = 1;
    if (!isFinite(point) || !isUsableBounds(bounds))
        return;
    m_bounds = bounds;
    const Point start = clamped(point);
    m_pointer = start;
    m_baselinePointer = start;
    m_baselineRect = Rect(start, {0, 0});
    m_rect = m_baselineRect;
    m_modifiers = modifiers;
    m_isDragging = true;
}

void SelectionGesture::setModifiers(Modifiers modifiers) {
    if (!m_isDragging || modifiers == m_modifiers)
        return;
    if ((modifiers ^ m_modifiers).contains(Modifiers::shift()))
        m_lockedAxis.reset();
    m_modifiers = modifiers;
    if (m_rect)
        rebaseline();
}

void SelectionGesture::rebaseline() {
    if (!m_modifiers.contains(Modifiers::space())) {
        const double midX = m_rect->midX();
        const double midY = m_rect->midY();
        if (m_pointer.x != midX)
            m_horizontalSign = m_pointer.x > midX ? 1 : -1;
        if (m_pointer.y != midY)
            m_verticalSign = m_pointer.y > midY ? 1 : -1;
    }
    m_baselineRect = *m_rect;
    m_baselinePointer = m_pointer;
}

void SelectionGesture::update(Point point, std::optional<Modifiers> modifiers) {
    if (!m_isDragging || !isFinite(point))
        return;
    if (modifiers)
        setModifiers(*modifiers);
    m_pointer = point;
    double dx = point.x - m_baselinePointer.x;
    double dy = point.y - m_baselinePointer.y;
    if (m_modifiers.contains(Modifiers::shift())) {
        if (!m_lockedAxis && (dx != 0 || dy != 0))
            m_lockedAxis = std::abs(dy) > std::abs(dx) ? Axis::vertical : Axis::horizontal;
        if (m_lockedAxis == Axis::horizontal)
            dy = 0;
        else if (m_lockedAxis == Axis::vertical)
            dx = 0;
    }
    if (m_modifiers.contains(Modifiers::space()))
        m_rect = moved(dx, dy);
    else if (m_modifiers.contains(Modifiers::option()))
        m_rect = centred(dx, dy);
    else
        m_rect = anchored(dx, dy);
}

std::optional<Rect> SelectionGesture::finish(Point point, std::optional<Modifiers> modifiers) {
    if (!m_isDragging || !isFinite(point))
        return std::nullopt;
    update(point, modifiers);
    m_isDragging = false;
    return m_rect;
}

void SelectionGesture::cancel() {
    m_isDragging = false;
    m_rect.reset();
    m_lockedAxis.reset();
    m_modifiers = {};
    m_horizontalSign = 1;
    m_verticalSign = 1;
}

Rect SelectionGesture::moved(double dx, double dy) const {
    const Rect& base = m_baselineRect;
    const double x =
        clampUpperWins(base.minX() + dx, m_bounds.minX(), m_bounds.maxX() - base.width());
    const double y =
        clampUpperWins(base.minY() + dy, m_bounds.minY(), m_bounds.maxY() - base.height());
    return Rect(x, y, base.width(), base.height());
}

Rect SelectionGesture::centred(double dx, double dy) const {
    const Rect& base = m_baselineRect;
    const double halfWidth = std::min({base.midX() - m_bounds.minX(), m_bounds.maxX() - base.midX(),
                                       std::abs(base.width() / 2 + dx * m_horizontalSign)});
    const double halfHeight =
        std::min({base.midY() - m_bounds.minY(), m_bounds.maxY() - base.midY(),
                  std::abs(base.height() / 2 + dy * m_verticalSign)});
    return Rect(base.midX() - halfWidth, base.midY() - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

Rect SelectionGesture::anchored(double dx, double dy) const {
    const Rect& base = m_baselineRect;
    const double fixedX = m_horizontalSign > 0 ? base.minX() : base.maxX();
    const double movingX = m_horizontalSign > 0 ? base.maxX() : base.minX();
    const double fixedY = m_verticalSign > 0 ? base.minY() : base.maxY();
    const double movingY = m_verticalSign > 0 ? base.maxY() : base.minY();
    const Point corner = clamped({movingX + dx, movingY + dy});
    return Rect(std::min(fixedX, corner.x), std::min(fixedY, corner.y), std::abs(corner.x - fixedX),
                std::abs(corner.y - fixedY));
}

Point SelectionGesture::clamped(Point point) const {
    return {std::min(m_bounds.maxX(), std::max(m_bounds.minX(), point.x)),
            std::min(m_bounds.maxY(), std::max(m_bounds.minY(), point.y))};
}

} // namespace vistrel
