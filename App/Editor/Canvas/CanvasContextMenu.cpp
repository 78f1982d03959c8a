// The selection menu: the canvas's context menu, also rebuilt by the application's menu and the
// object list. Each item is enabled only when its command can act now.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <array>

namespace vistrel {

QMenu* EditorCanvas::selectionMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const EditState& state = edits();
    const Selection selected = selectedAnnotationIDs();
    const bool any = !selected.isEmpty();
    const bool locked = m_selection.anyLocked(state);
    const bool unlocked = !locked;
    const int units = m_selection.unitCount(state);
    const bool editingText = m_textView != nullptr;
    const auto anyAnnotation = [&](auto&& test) {
        return std::any_of(state.annotations.begin(), state.annotations.end(), test);
    };
    const bool grouped = anyAnnotation(
        [&](const Annotation& a) { return m_selection.ids().contains(a.id) && a.groupID; });
    const bool anyLockedInDocument = anyAnnotation([](const Annotation& a) { return a.isLocked; });
    Pasteboard* pasteboard = m_services.objectPasteboard;
    const bool canPaste = pasteboard && (!pasteboard->data(selectionType).isEmpty() ||
                                         !pasteboard->data(objectType).isEmpty() ||
                                         !pasteboard->data(PasteboardType::png).isEmpty());
    const auto add = [&](QMenu* into, const QString& title, bool enabled, auto&& action) {
        QAction* item = into->addAction(title);
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, action);
        return item;
    };

    add(menu, L10n::objectSelectAll(), true, [this] { selectAll(); });
    add(menu, L10n::objectCopy(), !editingText && any, [this] { copySelectionPacket(); });
    add(menu, L10n::objectCut(), !editingText && any && unlocked, [this] { cut(); });
    add(menu, L10n::objectPaste(), canPaste, [this] { pasteSelection(); });
    add(menu, L10n::objectDuplicate(), !editingText && any, [this] { duplicateSelection(); });
    add(menu, L10n::objectDelete(), !editingText && any && unlocked, [this] { deleteSelection(); });
    menu->addSeparator();

    using AnnotationCommands::Alignment;
    using AnnotationCommands::Axis;
    using AnnotationCommands::Layer;
    const bool canAlign = units >= 2 && unlocked;
    QMenu* align = menu->addMenu(L10n::objectAlign());
    const std::array<std::pair<Alignment, QString>, 6> alignments = {{
        {Alignment::left, L10n::objectLeft()},
        {Alignment::horizontalCenter, L10n::objectCenterH()},
        {Alignment::right, L10n::objectRight()},
        {Alignment::top, L10n::objectTop()},
        {Alignment::verticalCenter, L10n::objectCenterV()},
        {Alignment::bottom, L10n::objectBottom()},
    }};
    for (const auto& [alignment, title] : alignments)
        add(align, title, canAlign, [this, alignment] { alignSelection(alignment); });
    const bool canDistribute = units >= 3 && unlocked;
    add(menu, L10n::objectDistributeH(), canDistribute,
        [this] { distributeSelection(Axis::horizontal); });
    add(menu, L10n::objectDistributeV(), canDistribute,
        [this] { distributeSelection(Axis::vertical); });
    QMenu* layer = menu->addMenu(L10n::objectLayer());
    const std::array<std::pair<Layer, QString>, 4> layers = {{
        {Layer::front, L10n::objectFront()},
        {Layer::forward, L10n::objectForward()},
        {Layer::backward, L10n::objectBackward()},
        {Layer::back, L10n::objectBack()},
    }};
    for (const auto& [move, title] : layers)
        add(layer, title, any && unlocked, [this, move] { changeSelectionLayer(move); });
    menu->addSeparator();

    add(menu, L10n::objectGroup(), units >= 2 && unlocked, [this] { groupSelection(); });
    add(menu, L10n::objectUngroup(), unlocked && grouped, [this] { ungroupSelection(); });
    add(menu, locked ? L10n::objectUnlock() : L10n::objectLock(), any,
        [this] { toggleSelectionLock(); });
    add(menu, L10n::objectUnlockAll(), anyLockedInDocument, [this] { unlockAllAnnotations(); });
    menu->addSeparator();
    add(menu, L10n::markupDeleteAll(), true, [this] { deleteAllAnnotations(); });
    return menu;
}

void EditorCanvas::contextMenuEvent(QContextMenuEvent* event) {
    if (!settle())
        return;
    const PixelPoint p = sourcePoint(event->pos());
    if (const Annotation* hit = hitAnnotation(p); hit && !m_selection.ids().contains(hit->id)) {
        setSelectedID(hit->id);
        update();
        notifyTool();
    }
    QMenu* menu = selectionMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace vistrel
