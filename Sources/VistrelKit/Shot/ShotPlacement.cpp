#include "VistrelKit/Shot/ShotPlacement.h"

#include "VistrelKit/Values/PixelGeometry.h"

#include <algorithm>
#include <cmath>

namespace vistrel::ShotPlacement {

namespace {

Point centerOf(const Rect& rect) {
    return {rect.midX(), rect.midY()};
}

double area(const Rect& rect) {
    const Rect standard = rect.standardized();
    return standard.isNull() ? 0 : standard.width() * standard.height();
}

std::optional<double> numberOf(const UserDefaultsValue& value) {
    if (const double* number = value.as<double>()) {
        return *number;
    }
    if (const qint64* integer = value.as<qint64>()) {
        return double(*integer);
    }
    return std::nullopt;
}

} // namespace

std::optional<ShotScreen> screenContaining(Point point, const std::vector<ShotScreen>& screens) {
    for (const ShotScreen& screen : screens) {
        if (screen.frame.contains(point)) {
            return screen;
        }
    }
    return std::nullopt;
}

std::optional<ShotScreen> screenFor(const Rect& rect, const std::vector<ShotScreen>& screens) {
    if (screens.empty()) {
        return std::nullopt;
    }
    const ShotScreen* best = &screens.front();
    double bestArea = area(rect.intersection(best->frame));
    for (const ShotScreen& screen : screens) {
        const double shared = area(rect.intersection(screen.frame));
        if (shared > bestArea) {
            best = &screen;
            bestArea = shared;
        }
    }
    return *best;
}

Rect compactFrame(const Rect& visibleFrame, double aspect) {
    const double width = std::clamp(visibleFrame.width() * 0.24, 320.0, 560.0);
    const double height = width / std::max(aspect, 0.01);
    return {visibleFrame.maxX() - 24 - width, visibleFrame.minY() + 24, width, height};
}

ImagePlacement initial(const Request& request) {
    std::optional<Point> anchor = request.center;
    if (request.displayCaptureFrame) {
        anchor = centerOf(*request.displayCaptureFrame);
    } else if (request.captureFrame) {
        anchor = centerOf(*request.captureFrame);
    }
    std::optional<ShotScreen> screen =
        screenContaining(anchor.value_or(request.mouse), request.screens);
    if (!screen && !request.screens.empty()) {
        screen = request.screens.front();
    }
    ImagePlacement placement;
    placement.visibleFrame = request.snapshotVisibleFrame.value_or(
        screen ? screen->visibleFrame : request.lastVisibleFrame);
    const Rect& visible = placement.visibleFrame;
    const double rw = std::max(request.renderedSize.width, 1.0);
    const double rh = std::max(request.renderedSize.height, 1.0);

    double scale = 1;
    if (request.keepsCapturePlacement && request.captureFrame) {
        scale = request.captureFrame->width() / rw;
    } else {
        const double fitW = std::min(visible.width() * 0.7, 800.0) / rw;
        const double fitH = visible.height() * 0.65 / rh;
        scale = std::min({screen ? 1 / screen->scale : 1.0, fitW, fitH});
    }
    std::optional<Rect> compact;
    if (request.displayCaptureFrame) {
        compact = compactFrame(visible, rw / rh);
        scale = compact->width() / rw;
    }
    placement.displayScale = scale;
    if (compact) {
        placement.desiredImageSize = compact->size;
        placement.center = centerOf(*compact);
    } else if (request.keepsCapturePlacement && request.captureFrame) {
        placement.captureVerticalScale = request.captureFrame->height() / rh;
        placement.desiredImageSize = request.captureFrame->size;
        placement.center = *anchor;
    } else {
        placement.desiredImageSize = {rw * scale, rh * scale};
        placement.center = anchor.value_or(Point{visible.midX(), visible.midY() + 25});
    }
    return placement;
}

std::optional<Rect> rememberedFrame(const std::optional<UserDefaultsValue>& stored) {
    const UserDefaultsObject* object = stored ? stored->as<UserDefaultsObject>() : nullptr;
    if (!object) {
        return std::nullopt;
    }
    double values[4] = {};
    const char* keys[4] = {"x", "y", "w", "h"};
    for (int index = 0; index < 4; ++index) {
        const auto found = object->find(QString::fromLatin1(keys[index]));
        if (found == object->end()) {
            return std::nullopt;
        }
        const std::optional<double> number = numberOf(found->second);
        if (!number || !std::isfinite(*number)) {
            return std::nullopt;
        }
        values[index] = *number;
    }
    for (const auto& [key, value] : *object) {
        if (!numberOf(value)) {
            return std::nullopt;
        }
    }
    if (values[2] <= 0 || values[3] <= 0) {
        return std::nullopt;
    }
    return Rect{values[0], values[1], values[2], values[3]};
}

UserDefaultsValue placementValue(const Rect& imageFrame) {
    return UserDefaultsObject{{QStringLiteral("x"), imageFrame.minX()},
                              {QStringLiteral("y"), imageFrame.minY()},
                              {QStringLiteral("w"), imageFrame.width()},
                              {QStringLiteral("h"), imageFrame.height()}};
}

ImagePlacement restored(const Rect& remembered, Size renderedSize, const Rect& visibleFrame) {
    const double width = std::min(visibleFrame.width(), remembered.width());
    const double height = std::min(visibleFrame.height() - 70, remembered.height());
    ImagePlacement placement;
    placement.visibleFrame = visibleFrame;
    placement.desiredImageSize = {width, height};
    placement.displayScale = width / std::max(renderedSize.width, 1.0);
    placement.center = {remembered.minX() + width / 2, remembered.minY() + height / 2};
    return placement;
}

Rect toolbarFrame(const Rect& imageFrame, Size barSize, const Rect& visibleFrame,
                  BarPosition position) {
    if (position == BarPosition::belowWhereItFits) {
        return DisplayGeometry::actionBarFrame(imageFrame, barSize, visibleFrame, barGap);
    }
    const double x = std::min(std::max(imageFrame.midX() - barSize.width / 2, visibleFrame.minX()),
                              visibleFrame.maxX() - barSize.width);
    return {x, imageFrame.maxY() + barGap, barSize.width, barSize.height};
}

Constrained constrained(const Rect& imageFrame, const Rect& visibleFrame) {
    Constrained result{imageFrame, std::nullopt};
    Rect frame = imageFrame;
    if (visibleFrame.width() < frame.width() || visibleFrame.height() < frame.height()) {
        const double factor =
            std::min(visibleFrame.width() / frame.width(), visibleFrame.height() / frame.height());
        const Size size{frame.width() * factor, frame.height() * factor};
        frame = {visibleFrame.midX() - size.width / 2, visibleFrame.midY() - size.height / 2,
                 size.width, size.height};
        result.scaleFactor = factor;
    }
    const double x =
        std::min(std::max(frame.minX(), visibleFrame.minX()), visibleFrame.maxX() - frame.width());
    const double y =
        std::min(std::max(frame.minY(), visibleFrame.minY()), visibleFrame.maxY() - frame.height());
    result.imageFrame = {x, y, frame.width(), frame.height()};
    return result;
}

} // namespace vistrel::ShotPlacement
