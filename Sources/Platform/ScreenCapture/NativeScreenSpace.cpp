#include "Platform/ScreenCapture/NativeScreenSpace.h"

#include "VistrelKit/Foundation/ScreenSpace.h"

namespace vistrel {

namespace {

QPointF logicalPoint(QPointF native, const ScreenDisplay& display) {
    const QPointF origin = display.nativeGeometry.topLeft();
    return origin + (native - origin) / display.scale;
}

QRectF primaryGeometry(const std::vector<ScreenDisplay>& displays) {
    if (displays.empty())
        return {};
    const ScreenDisplay& primary = displays.front();
    return NativeScreenSpace::logicalGeometry(primary.nativeGeometry, primary.scale);
}

} // namespace

NativeScreenSpace::NativeScreenSpace(std::vector<ScreenDisplay> displays)
    : m_displays(std::move(displays)) {
}

QRectF NativeScreenSpace::logicalGeometry(const QRect& nativeGeometry, double scale) {
    return QRectF(nativeGeometry.topLeft(),
                  QSizeF(nativeGeometry.width() / scale, nativeGeometry.height() / scale));
}

Rect NativeScreenSpace::frame(const QRectF& logicalGeometry, const QRectF& primaryLogicalGeometry) {
    return ScreenSpace(primaryLogicalGeometry).fromQt(logicalGeometry);
}

const ScreenDisplay* NativeScreenSpace::displayShowing(const QRect& native) const {
    const ScreenDisplay* best = m_displays.empty() ? nullptr : &m_displays.front();
    qint64 bestArea = 0;
    for (const ScreenDisplay& display : m_displays) {
        const QRect shared = display.nativeGeometry.intersected(native);
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            best = &display;
            bestArea = area;
        }
    }
    if (bestArea == 0) {
        for (const ScreenDisplay& display : m_displays)
            if (display.nativeGeometry.contains(native.topLeft()))
                return &display;
    }
    return best;
}

Rect NativeScreenSpace::fromNative(const QRect& native) const {
    const ScreenDisplay* display = displayShowing(native);
    if (!display)
        return Rect(native.x(), -native.y() - native.height(), native.width(), native.height());
    const QPointF topLeft = logicalPoint(native.topLeft(), *display);
    const QRectF logical(topLeft,
                         QSizeF(native.width() / display->scale, native.height() / display->scale));
    return ScreenSpace(primaryGeometry(m_displays)).fromQt(logical);
}

Point NativeScreenSpace::fromNative(QPoint native) const {
    const ScreenDisplay* display = displayShowing(QRect(native, QSize(1, 1)));
    const QPointF logical = display ? logicalPoint(native, *display) : QPointF(native);
    return ScreenSpace(primaryGeometry(m_displays)).fromQt(logical);
}

} // namespace vistrel
