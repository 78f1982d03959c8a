#include "App/Shot/ImagePanel.h"

#include "App/Shot/ShotController.h"
#include "App/Shot/ShotScreens.h"
#include "Platform/Desktop/DesktopCompositing.h"
#include "Platform/Desktop/WindowLevel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace vistrel {

ImagePanel::ImagePanel(ShotController& owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::NoDropShadowWindowHint)
    , m_owner(&owner)
    , m_composites(DesktopCompositing::isActive()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    winId(); // a native window now, so that levels and click-through can be set before showing
}

void ImagePanel::setFloating(bool floating) {
    if (floating == m_floating) {
        return;
    }
    m_floating = floating;
    if (isVisible()) {
        WindowLevel::setAbove(winId(), floating);
        return;
    }
    windowHandle()->setFlag(Qt::WindowStaysOnTopHint, floating);
}

void ImagePanel::setVisible(bool visible) {
    // Qt writes the level from its flag when it maps the window, and levels changed while the
    // panel was mapped left the flag behind.
    if (visible && !isVisible()) {
        windowHandle()->setFlag(Qt::WindowStaysOnTopHint, m_floating);
    }
    QWidget::setVisible(visible);
}

void ImagePanel::setIgnoresMouse(bool ignores) {
    // One change of Qt's flags, which also restates the level from them: keep it the current one.
    QWindow* window = windowHandle();
    Qt::WindowFlags flags = window->flags();
    flags.setFlag(Qt::WindowStaysOnTopHint, m_floating);
    flags.setFlag(Qt::WindowTransparentForInput, ignores);
    if (flags != window->flags()) {
        window->setFlags(flags);
    }
    applyInputShape();
}

void ImagePanel::setContentShape(const QRegion& content) {
    m_content = content;
    if (!m_composites) {
        setMask(content);
        return;
    }
    clearMask();
    applyInputShape();
}

void ImagePanel::applyInputShape() {
    // Click-through leaves the empty input shape of the flag alone.
    if (!m_composites || ignoresMouse()) {
        return;
    }
    const double ratio = devicePixelRatioF();
    QRegion pixels;
    for (const QRect& rect : m_content) {
        pixels +=
            QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio)
                .toAlignedRect();
    }
    DesktopCompositing::setInputRegion(winId(), pixels);
}

bool ImagePanel::ignoresMouse() const {
    const QWindow* window = windowHandle();
    return window && window->flags().testFlag(Qt::WindowTransparentForInput);
}

bool ImagePanel::event(QEvent* event) {
    ShotController* owner = m_owner;
    if (owner && owner->isClosing()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            break;
        }
    }
    if (owner && event->type() == QEvent::WindowActivate && owner->workspace() &&
        owner->workspace()->activeID() != owner->id()) {
        owner->workspace()->activate(owner->id());
    }
    if (event->type() == QEvent::ShortcutOverride && owner &&
        commandKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool ImagePanel::commandKey(QKeyEvent* event) {
    ShotController* owner = m_owner;
    ShotWorkspace* workspace = owner ? owner->workspace() : nullptr;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!workspace || workspace->activeID() != owner->id() || !(modifiers & Qt::ControlModifier) ||
        (modifiers & (Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        workspace->cycleShot(shift);
        return true;
    case Qt::Key_C:
        owner->copyImage(shift ? std::optional(true) : std::nullopt);
        return true;
    case Qt::Key_S:
        owner->saveImage(shift);
        return true;
    case Qt::Key_W:
        owner->close();
        return true;
    case Qt::Key_E:
        owner->edit(shift);
        return true;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        owner->resizeBy(1.2);
        return true;
    case Qt::Key_Minus:
        owner->resizeBy(1 / 1.2);
        return true;
    default:
        return false;
    }
}

bool ImagePanel::focusNextPrevChild(bool next) {
    ShotController* owner = m_owner;
    const Qt::KeyboardModifiers blocking = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!owner || owner->isClosing() || !owner->workspace() ||
        owner->workspace()->activeID() != owner->id() ||
        (QGuiApplication::keyboardModifiers() & blocking)) {
        return QWidget::focusNextPrevChild(next);
    }
    owner->advanceFocus(!next);
    return true;
}

void ImagePanel::keyPressEvent(QKeyEvent* event) {
    ShotController* owner = m_owner;
    if (!owner || owner->isClosing()) {
        return;
    }
    if (commandKey(event)) {
        return;
    }
    if (event->key() == Qt::Key_Escape && owner->workspace()) {
        owner->workspace()->restorePriorApp();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vistrel
