#include "App/Shot/ShotScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vistrel::ShotScreens {

ScreenSpace space() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSpace(primary ? QRectF(primary->geometry()) : QRectF(0, 0, 1280, 800));
}

std::vector<ShotScreen> connected() {
    const ScreenSpace edge = space();
    std::vector<ShotScreen> screens;
    quint32 number = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back({edge.fromQt(QRectF(screen->geometry())),
                           edge.fromQt(QRectF(screen->availableGeometry())),
                           screen->devicePixelRatio(), ++number});
    }
    return screens;
}

Point cursorPosition() {
    return space().fromQt(QPointF(QCursor::pos()));
}

} // namespace vistrel::ShotScreens
