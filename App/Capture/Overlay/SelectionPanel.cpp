#include "App/Capture/Overlay/SelectionPanel.h"

#include "App/Capture/Overlay/SelectionView.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScreen>

namespace vistrel {

SelectionPanel::SelectionPanel(QScreen* screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    setScreenFrame(screen);
}

SelectionPanel::~SelectionPanel() = default;

void SelectionPanel::setScreenFrame(QScreen* screen) {
    if (!screen)
        return;
    setScreen(screen);
    setGeometry(screen->geometry());
}

void SelectionPanel::setContentView(SelectionView* view) {
    if (m_view == view)
        return;
    removeContentView();
    m_view = view;
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

SelectionView* SelectionPanel::contentView() const {
    return m_view;
}

void SelectionPanel::removeContentView() {
    if (!m_view)
        return;
    delete m_view.data();
    m_view = nullptr;
}

void SelectionPanel::orderFront() {
    show();
    raise();
}

void SelectionPanel::makeKeyAndOrderFront() {
    orderFront();
    activateWindow();
    // Keys go to the grabbing widget itself: the view grabs, not the panel.
    if (m_view) {
        m_view->grabKeyboard();
        m_view->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        grabKeyboard();
    }
    if (!m_key) {
        m_key = true;
        windowDidBecomeKey();
    }
}

void SelectionPanel::orderOut() {
    if (m_key) {
        releaseKeyboard();
        if (m_view)
            m_view->releaseKeyboard();
    }
    m_key = false;
    hide();
}

bool SelectionPanel::isKeyWindow() const {
    return m_key && isVisible();
}

void SelectionPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
}

void SelectionPanel::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
}

bool SelectionPanel::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !m_key) {
        m_key = true;
        windowDidBecomeKey();
    } else if (event->type() == QEvent::WindowDeactivate) {
        m_key = false;
    }
    return QWidget::event(event);
}

void SelectionPanel::windowDidBecomeKey() {
    if (isVisible() && m_view)
        m_view->refreshCursor();
}

} // namespace vistrel
