#include "App/Capture/Overlay/SelectionTargets.h"

#include <algorithm>
#include <cmath>

namespace vistrel::SelectionTargets {

Rect globalFrame(const SelectionWindow& window, double primaryHeight) {
    const Rect& frame = window.frame;
    return Rect(frame.minX(), primaryHeight - frame.maxY(), frame.width(), frame.height());
}

std::optional<std::size_t> windowAt(const std::vector<SelectionWindow>& windows, Point global,
                                    double primaryHeight) {
    for (std::size_t index = 0; index < windows.size(); ++index)
        if (globalFrame(windows[index], primaryHeight).contains(global))
            return index;
    return std::nullopt;
}

std::optional<std::size_t> cycledWindow(const std::vector<SelectionWindow>& windows,
                                        std::optional<std::uint32_t> hoveredWindowID, int direction,
                                        const Rect& displayFrame, double primaryHeight) {
    std::vector<std::size_t> candidates;
    for (std::size_t index = 0; index < windows.size(); ++index)
        if (!globalFrame(windows[index], primaryHeight).intersection(displayFrame).isNull())
            candidates.push_back(index);
    if (candidates.empty())
        return std::nullopt;
    const auto count = static_cast<long>(candidates.size());
    long next = direction > 0 ? direction - 1 : direction;
    if (hoveredWindowID) {
        const auto current = std::find_if(candidates.begin(), candidates.end(), [&](auto index) {
            return windows[index].windowID == *hoveredWindowID;
        });
        if (current != candidates.end())
            next = (current - candidates.begin()) + direction;
    }
    next = ((next % count) + count) % count;
    return candidates[static_cast<std::size_t>(next)];
}

Rect centred(const Rect& bounds, double width, double height) {
    const double w = std::min(width, bounds.width());
    const double h = std::min(height, bounds.height());
    return Rect(bounds.midX() - w / 2, bounds.midY() - h / 2, w, h);
}

std::array<Point, 8> handlePoints(const Rect& r) {
    return {Point{r.minX(), r.minY()}, Point{r.midX(), r.minY()}, Point{r.maxX(), r.minY()},
            Point{r.maxX(), r.midY()}, Point{r.maxX(), r.maxY()}, Point{r.midX(), r.maxY()},
            Point{r.minX(), r.maxY()}, Point{r.minX(), r.midY()}};
}

std::optional<int> resizeHandle(Point p, const Rect& r) {
    const std::array<Point, 8> handles = handlePoints(r);
    for (int index = 0; index < 8; ++index) {
        const Point h = handles[std::size_t(index)];
        if (std::abs(p.x - h.x) <= 7 && std::abs(p.y - h.y) <= 7)
            return index;
    }
    if (r.minY() - 6 <= p.y && p.y <= r.maxY() + 6) {
        if (std::abs(p.x - r.minX()) <= 6)
            return 7;
        if (std::abs(p.x - r.maxX()) <= 6)
            return 3;
    }
    if (p.x < r.minX() - 6 || p.x > r.maxX() + 6)
        return std::nullopt;
    if (std::abs(p.y - r.minY()) <= 6)
        return 1;
    if (std::abs(p.y - r.maxY()) <= 6)
        return 5;
    return std::nullopt;
}

Rect editedRegion(const Rect& r, std::optional<int> handle, double dx, double dy,
                  const Rect& bounds) {
    if (!handle) {
        const double x =
            std::min(std::max(r.minX() + dx, bounds.minX()), bounds.maxX() - r.width());
        const double y =
            std::min(std::max(r.minY() + dy, bounds.minY()), bounds.maxY() - r.height());
        return Rect(x, y, r.width(), r.height());
    }
    const int h = *handle;
    double left = r.minX(), right = r.maxX(), bottom = r.minY(), top = r.maxY();
    if (h == 0 || h == 6 || h == 7)
        left = std::min(std::max(r.minX() + dx, bounds.minX()), r.maxX() - 1);
    if (h == 2 || h == 3 || h == 4)
        right = std::max(std::min(r.maxX() + dx, bounds.maxX()), left + 1);
    if (h == 0 || h == 1 || h == 2)
        bottom = std::min(std::max(r.minY() + dy, bounds.minY()), r.maxY() - 1);
    if (h == 4 || h == 5 || h == 6)
        top = std::max(std::min(r.maxY() + dy, bounds.maxY()), bottom + 1);
    return Rect(left, bottom, right - left, top - bottom);
}

Rect nudged(const Rect& rect, double dx, double dy, bool resize, const Rect& bounds,
            double devicePixel) {
    if (resize) {
        const double width =
            std::min(std::max(rect.width() + dx, devicePixel), bounds.maxX() - rect.minX());
        const double height =
            std::min(std::max(rect.height() + dy, devicePixel), bounds.maxY() - rect.minY());
        return Rect(rect.minX(), rect.minY(), width, height);
    }
    const double x =
        std::min(std::max(rect.minX() + dx, bounds.minX()), bounds.maxX() - rect.width());
    const double y =
        std::min(std::max(rect.minY() + dy, bounds.minY()), bounds.maxY() - rect.height());
    return Rect(x, y, rect.width(), rect.height());
}

PixelSize clipOutputSize(PixelSize size) {
    const double longer = static_cast<double>(std::max(size.width, size.height));
    const double factor = longer > 0 ? std::min(1.0, 3840 / longer) : 1.0;
    const auto even = [](std::int64_t side) { return std::max<std::int64_t>(side - side % 2, 2); };
    return {even(static_cast<std::int64_t>(size.width * factor)),
            even(static_cast<std::int64_t>(size.height * factor))};
}

PixelSize windowOutputSize(const SelectionWindow& window, double scale) {
    const double factor = std::max(1.0, scale);
    return {static_cast<std::int64_t>(std::ceil(window.frame.width() * factor)),
            static_cast<std::int64_t>(std::ceil(window.frame.height() * factor))};
}

} // namespace vistrel::SelectionTargets
