// The selection menu: the canvas's context menu, also rebuilt by the application's menu and the
// object list. Each item is enabled only when its command can act now.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace vistrel {

QMenu* EditorCanvas::selectionMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const EditState& state = edits();
    const Selection selected = selectedAnnotationIDs();
    const bool any = !selected.isEmpty();
    const bool locked = m_selection.anyLocked(state);
    const bool editable = any && !locked;
    const int units = m_selection.unitCount(state);
    const bool anyLockedInDocument = std::any_of(state.annotations.begin(), state.annotations.end(),
                                                 [](const Annotation& a) { return a.isLocked; });
    Pasteboard* pasteboard = m_services.objectPasteboard;
    const bool canPaste = pasteboard && (!pasteboard->data(objectType).isEmpty() ||
                                         !pasteboard->data(selectionType).isEmpty() ||
                                         !pasteboard->data(PasteboardType::png).isEmpty());
    const auto add = [&](QMenu* into, const QString& title, bool enabled, auto&& action) {
        QAction* item = into->addAction(title);
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, action);
        return item;
    };
    add(menu, L10n::objectCut(), editable, [this] { cut(); });
    add(menu, L10n::objectCopy(), any, [this] { copySelectionPacket(); });
    add(menu, L10n::objectPaste(), canPaste, [this] { pasteSelection(); });
    add(menu, L10n::objectDuplicate(), any, [this] { duplicateSelection(); });
    add(menu, L10n::objectDelete(), editable, [this] { deleteSelection(); });
    add(menu, L10n::objectSelectAll(), !state.annotations.empty(), [this] { selectAll(); });
    menu->addSeparator();
    QMenu* layer = menu->addMenu(L10n::objectLayer());
    layer->setEnabled(editable);
    using Layer = AnnotationCommands::Layer;
    add(layer, L10n::objectFront(), editable, [this] { changeSelectionLayer(Layer::front); });
    add(layer, L10n::objectForward(), editable, [this] { changeSelectionLayer(Layer::forward); });
    add(layer, L10n::objectBackward(), editable, [this] { changeSelectionLayer(Layer::backward); });
    add(layer, L10n::objectBack(), editable, [this] { changeSelectionLayer(Layer::back); });
    add(menu, L10n::objectGroup(), editable && units >= 2 && selected.size() >= 2,
        [this] { groupSelection(); });
    const bool grouped =
        std::any_of(state.annotations.begin(), state.annotations.end(),
                    [&](const Annotation& a) { return selected.contains(a.id) && a.groupID; });
    add(menu, L10n::objectUngroup(), editable && grouped, [this] { ungroupSelection(); });
    add(menu, locked ? L10n::objectUnlock() : L10n::objectLock(), any,
        [this] { toggleSelectionLock(); });
    add(menu, L10n::objectUnlockAll(), anyLockedInDocument, [this] { unlockAllAnnotations(); });
    menu->addSeparator();
    const bool anyUnlocked = std::any_of(state.annotations.begin(), state.annotations.end(),
                                         [](const Annotation& a) { return !a.isLocked; });
    add(menu, L10n::markupDeleteAll(), anyUnlocked, [this] { deleteAllAnnotations(); });
    return menu;
}

void EditorCanvas::contextMenuEvent(QContextMenuEvent* event) {
    if (m_textView)
        return;
    if (m_tool == EditorTool::select) {
        const PixelPoint p = sourcePoint(event->pos());
        if (const Annotation* hit = hitAnnotation(p); hit && !m_selection.ids().contains(hit->id)) {
            setSelectedID(hit->id);
            update();
            notifyTool();
        }
    }
    QMenu* menu = selectionMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace vistrel
