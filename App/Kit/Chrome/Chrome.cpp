#include "App/Kit/Chrome/Chrome.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Motion/CurrentInputEvent.h"
#include "App/Kit/Motion/InterfaceMotion.h"
#include "App/Kit/Motion/WidgetLayer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vistrel::Chrome {

namespace {

const ChromeColor& adaptive(const char* name, std::uint32_t light, std::uint32_t dark) {
    // Tokens live for the process; each caller below keeps its own once-made colour.
    return *new ChromeColor(QString::fromLatin1(name), light, dark);
}

bool isOnScreen(const QWidget* view) {
    if (!view || !view->window() || !view->window()->isVisible())
        return false;
    return view->isVisible();
}

} // namespace

const ChromeColor& surface() {
    static const ChromeColor& token = adaptive("surface", 0xFFFFFF, 0x121316);
    return token;
}
const ChromeColor& context() {
    static const ChromeColor& token = adaptive("context", 0xF7F8FA, 0x18191D);
    return token;
}
const ChromeColor& canvas() {
    static const ChromeColor& token = adaptive("canvas", 0xF3F4F6, 0x0C0D0E);
    return token;
}
const ChromeColor& stroke() {
    static const ChromeColor& token = adaptive("stroke", 0xE1E4EA, 0x26282E);
    return token;
}
const ChromeColor& text() {
    static const ChromeColor& token = adaptive("text", 0x1A1C20, 0xF4F5F7);
    return token;
}
const ChromeColor& secondary() {
    static const ChromeColor& token = adaptive("secondary", 0x6B7280, 0x8A8F98);
    return token;
}
const ChromeColor& inverseText() {
    static const ChromeColor& token = adaptive("inverseText", 0xFFFFFF, 0x121316);
    return token;
}
const ChromeColor& linearIndigo() {
    static const ChromeColor& token = adaptive("linearIndigo", 0x4F5BD5, 0x5E6AD2);
    return token;
}

QMetaObject::Connection observeAccessibilityChanges(QObject* context,
                                                    std::function<void()> callback) {
    return QObject::connect(&ChromeEnvironment::shared(),
                            &ChromeEnvironment::accessibilityOptionsChanged, context,
                            std::move(callback));
}

bool shouldAnimate(const QWidget* view) {
    const ChromeEnvironment& environment = ChromeEnvironment::shared();
    return !environment.isInterfaceProhibited() && isOnScreen(view) &&
           !environment.options().reduceMotion;
}

void center(QWidget* window, QScreen* screen) {
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    const QSize size(std::min(window->width(), visible.width()),
                     std::min(window->height(), visible.height()));
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, visible));
}

QWidget* divider(double height, QWidget* parent) {
    auto* view = new ChromeSurfaceView(ChromeSurfaceView::Kind::divider, parent);
    view->setFixedSize(1, qRound(height));
    return view;
}

void reveal(QWidget* view, bool capture) {
    if (!shouldAnimate(view))
        return;
    if (!capture && !CurrentInputEvent::shared().isPointerEvent())
        return;
    WidgetLayer* layer = InterfaceMotion::layerOf(view);
    if (!layer)
        return;
    const double scale = capture ? 0.965 : 0.985;
    // Rising into place: the view starts a few points lower on screen.
    const double drop = capture ? 7 : 3;
    const QSizeF size = view->size();
    QTransform start;
    start.translate((1 - scale) * size.width() * 0.5, (1 - scale) * size.height() * 0.5 + drop);
    start.scale(scale, scale);
    LayerAnimation arrival{.duration = 0.3,
                           .timing = InterfaceMotion::springTiming(),
                           .transform = std::pair{start, layer->transform()},
                           .opacity = std::pair{0.0, 1.0},
                           .opacityDuration = 0.12,
                           .opacityTiming = LayerTiming::linear()};
    layer->addAnimation(InterfaceMotion::arrivalKey, arrival);
}

void announce(const QString& text) {
    ChromeEnvironment::shared().announce(text);
}

} // namespace vistrel::Chrome
