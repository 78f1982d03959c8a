#include "App/Editor/Window/EditorWindow.h"

#include "App/Editor/Canvas/InlineTextView.h"
#include "App/Editor/Window/EditorContextBar.h"
#include "App/Editor/Window/EditorController.h"
#include "App/Kit/Controls/StrokeWidthSlider.h"
#include "App/Kit/Panels/UserInput.h"
#include "VistrelKit/Diagnostics/Performance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTextEdit>

namespace vistrel {

namespace {

constexpr Qt::KeyboardModifiers commandModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Tab is typed into a multi-line text view, such as the canvas's inline text.
bool keepsTab(QWidget* focus) {
    return qobject_cast<QTextEdit*>(focus) != nullptr;
}

} // namespace

EditorWindow::EditorWindow(EditorController& editor)
    : m_editor(&editor) {
    qApp->installEventFilter(this);
}

EditorWindow::~EditorWindow() {
    qApp->removeEventFilter(this);
}

bool EditorWindow::belongsHere(QObject* watched) const {
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == this;
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type()) || !belongsHere(watched))
        return false;
    if (m_editor && m_editor->owner().isClosing())
        return true;
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Performance::event("EditorWindowPointerDown");
    if (event->type() == QEvent::KeyPress)
        return routeKey(*static_cast<QKeyEvent*>(event));
    return false;
}

bool EditorWindow::routeKey(QKeyEvent& key) {
    const bool plain = !(key.modifiers() & commandModifiers);
    if (plain && key.key() == Qt::Key_Escape && m_editor) {
        const bool slider = m_editor->contextBar().widthSlider()->cancelEdit();
        const bool canvas = m_editor->canvas().cancelStrokeWidthEdit();
        if (slider || canvas)
            return true;
    }
    if (plain && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)) {
        if (keepsTab(QApplication::focusWidget()))
            return false;
        if (m_editor)
            m_editor->advanceFocus(key.key() == Qt::Key_Backtab ||
                                   key.modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    return m_editor && m_editor->handleKeyEquivalent(key);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // The window closes only through the editor's own teardown.
    if (m_editor) {
        event->ignore();
        m_editor->windowShouldClose();
        return;
    }
    event->accept();
}

void EditorWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_editor)
        return;
    if (isActiveWindow())
        m_editor->windowDidBecomeKey();
    else
        m_editor->windowDidResignKey();
}

void EditorWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_editor)
        m_editor->windowDidResize();
}

} // namespace vistrel
