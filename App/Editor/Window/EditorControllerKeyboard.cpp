// The editor window's keyboard: undo and redo, the focus ring walked with Tab and the Ctrl
// letters routed before the focused control.

#include "App/Editor/Window/EditorController.h"

#include "App/Editor/Window/EditorContextBar.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Kit/Controls/StrokeWidthSlider.h"
#include "App/Kit/Keyboard/CommandKey.h"
#include "VistrelKit/Keyboard/KeyModifiers.h"
#include "VistrelKit/Keyboard/KeyPosition.h"

#include <QKeyEvent>

namespace vistrel {

void EditorController::undo() {
    historyStep(false);
}

void EditorController::redo() {
    historyStep(true);
}

// A step that abandons a live width drag does nothing else.
void EditorController::historyStep(bool redo) {
    const bool slider = m_contextBar->widthSlider()->cancelEdit();
    const bool canvas = m_canvas->cancelStrokeWidthEdit();
    if (!slider && !canvas && !m_canvas->undoTextIfEditing(redo)) {
        if (redo)
            m_canvas->redo();
        else
            m_canvas->undo();
    }
    m_canvas->update();
    updateControls();
}

void EditorController::advanceFocus(bool backwards) {
    if (!m_window)
        return;
    std::vector<QWidget*> candidates;
    for (QWidget* view : m_keyViews)
        if (view->isVisible() && view->isEnabled())
            candidates.push_back(view);
    if (candidates.empty())
        return;
    const auto current = std::find(candidates.begin(), candidates.end(), firstResponder());
    const int count = static_cast<int>(candidates.size());
    int target;
    if (current == candidates.end())
        target = backwards ? count - 1 : 0;
    else
        target =
            (static_cast<int>(current - candidates.begin()) + (backwards ? count - 1 : 1)) % count;
    candidates[target]->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

bool EditorController::handleKeyEquivalent(const QKeyEvent& key) {
    const KeyModifiers modifiers = KeyModifiers::fromQt(key.modifiers());
    if (!modifiers.command)
        return false;
    const bool exactlyCommand = !modifiers.option && !modifiers.control && !modifiers.shift;
    const std::optional<QString> letter = CommandKey::letter(key);
    if (m_owner.isEmbeddedEditor() && exactlyCommand && letter == QLatin1String("s")) {
        done();
        return true;
    }
    if (m_owner.isClosing())
        return false;
    if (m_colorPopover && m_colorPopover->isVisible())
        return false;
    const std::optional<KeyPosition> position = KeyPosition::fromEvent(key);
    if (position && position->virtualKeyCode == VirtualKey::grave && !modifiers.option &&
        !modifiers.control) {
        m_owner.cycleShot(modifiers.shift);
        return true;
    }
    QWidget* focus = firstResponder();
    if (InlineTextView* text = m_canvas->textView(); text && focus == text) {
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            if (text->commit)
                text->commit();
            return true;
        }
        return false;
    }
    if (isEditingTextField() || !letter)
        return false;
    const QString& l = *letter;
    if (l == QLatin1String("a")) {
        m_canvas->selectAll();
    } else if (l == QLatin1String("c")) {
        // The eyedropper copies its sample's hexadecimal text, or nothing without a sample.
        if (m_canvas->tool() == EditorTool::eyedropper)
            m_canvas->copySampleColor();
        else if (modifiers.option)
            m_canvas->copySelectionPacket();
        else if (modifiers.shift)
            m_owner.copyImage(true);
        else if (m_canvas->selectedAnnotationIDs().empty())
            m_owner.copyImage(std::nullopt);
        else
            m_canvas->copySelectionPacket();
    } else if (l == QLatin1String("v")) {
        m_canvas->pasteSelection();
    } else if (l == QLatin1String("s")) {
        m_owner.saveImage(modifiers.shift);
    } else if (l == QLatin1String("e")) {
        if (modifiers.shift)
            m_canvas->setTool(EditorTool::crop);
        else
            done();
    } else if (l == QLatin1String("z")) {
        historyStep(modifiers.shift);
    } else if (l == QLatin1String("d")) {
        m_canvas->duplicateSelection();
    } else {
        return false;
    }
    return true;
}

} // namespace vistrel
