#include "App/ScrollCapture/ScrollCapturePlacement.h"

#include <algorithm>

namespace vistrel {

namespace {

constexpr double edgeGap = 40;

bool overlaps(const Rect& a, const Rect& b) {
    return !a.intersection(b).isEmpty();
}

Rect bottomSpot(Size bar, const Rect& visible) {
    return {visible.midX() - bar.width / 2, visible.minY() + edgeGap, bar.width, bar.height};
}

Rect topSpot(Size bar, const Rect& visible) {
    return {visible.midX() - bar.width / 2, visible.maxY() - edgeGap - bar.height, bar.width,
            bar.height};
}

} // namespace

ScrollCapturePlacement ScrollCapturePlacement::choose(Size bar, const Rect& region,
                                                      const std::vector<ShotScreen>& screens) {
    if (screens.empty())
        return {Rect(region.midX() - bar.width / 2, region.minY(), bar.width, bar.height), true};
    const Point middle{region.midX(), region.midY()};
    const auto home = std::find_if(screens.begin(), screens.end(), [&](const ShotScreen& screen) {
        return screen.frame.contains(middle);
    });
    std::vector<const ShotScreen*> order{home == screens.end() ? &screens.front() : &*home};
    for (const ShotScreen& screen : screens)
        if (&screen != order.front())
            order.push_back(&screen);
    for (const ShotScreen* screen : order)
        for (const Rect& spot :
             {bottomSpot(bar, screen->visibleFrame), topSpot(bar, screen->visibleFrame)})
            if (!overlaps(spot, region))
                return {spot, false};
    return {bottomSpot(bar, order.front()->visibleFrame), true};
}

} // namespace vistrel
