#include "App/Kit/Chrome/ChromePopupLook.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace vistrel {

void ChromePopupLook::install() {
    static ChromePopupLook* const look = [] {
        auto* filter = new ChromePopupLook(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(look);
}

bool ChromePopupLook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* popup = static_cast<QWidget*>(watched);
        // A menu's opener is its parent; a list's container is the child of its pop-up button.
        // Popovers of our own choose their colours themselves.
        const bool platformPopup =
            qobject_cast<QMenu*>(popup) || popup->inherits("QComboBoxPrivateContainer");
        if (platformPopup)
            popup->setPalette(ChromeEnvironment::palette(ChromeEnvironment::appearance(popup)));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vistrel
