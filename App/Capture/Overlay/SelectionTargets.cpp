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
