#include "App/Palette/EffectWindows.h"

#include <QGuiApplication>
#include <QPointer>

#include <vector>

namespace vistrel::EffectWindows {

namespace {

std::vector<QPointer<QWidget>>& windows() {
    static std::vector<QPointer<QWidget>> all;
    return all;
}

QWidget* registered(QWidget* window) {
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    std::erase_if(windows(), [](const QPointer<QWidget>& window) { return window.isNull(); });
    windows().emplace_back(window);
    return window;
}

} // namespace

QWidget* informing() {
    return registered(
        new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                 Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                                 Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint));
}

QWidget* tool() {
    return registered(
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
}

void unmapAll() {
    bool unmapped = false;
    for (const QPointer<QWidget>& window : windows())
        if (window && window->isVisible()) {
            window->hide();
            unmapped = true;
        }
    if (unmapped)
        QGuiApplication::sync();
}

} // namespace vistrel::EffectWindows
