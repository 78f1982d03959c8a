#include "App/ScrollCapture/OwnWindowsAside.h"

#include <QApplication>
#include <QGuiApplication>

namespace vistrel {

void OwnWindowsAside::putAside(const QRect& region, const QWidget* except) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == except || !window->isVisible() || !window->frameGeometry().intersects(region))
            continue;
        window->hide();
        m_hidden.emplace_back(window);
    }
    if (!m_hidden.empty())
        QGuiApplication::sync();
}

void OwnWindowsAside::restore() {
    for (const QPointer<QWidget>& window : std::exchange(m_hidden, {})) {
        if (!window)
            continue;
        const bool activates = !window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, !activates);
    }
}

} // namespace vistrel
