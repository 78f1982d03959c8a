// The editor window's popovers: tool properties, decoration, the custom colour, crop coordinates
// and the object list, and the value lists of the context bar.

#include "App/Editor/Window/EditorController.h"

#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Editor/Window/CropCoordinateFields.h"
#include "App/Editor/Window/EditorContextBar.h"
#include "App/Editor/Window/EditorPopover.h"
#include "App/Editor/Window/EditorToolBar.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Editor/Window/ObjectListController.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Ink/InkPickerController.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLineEdit>

namespace vistrel {

void EditorController::closePopovers() {
    for (QWidget* popover :
         {static_cast<QWidget*>(m_colorPopover), static_cast<QWidget*>(m_propertiesPopover),
          static_cast<QWidget*>(m_objectsPopover)})
        if (popover)
            popover->close();
}

MarkupInspector* EditorController::inspector() const {
    return m_propertiesPopover ? static_cast<MarkupInspector*>(m_propertiesPopover->content())
                               : nullptr;
}

void EditorController::showProperties() {
    if (m_owner.isClosing())
        return;
    if (m_propertiesPopover) {
        const bool toggling = m_propertiesPopover->isVisible() && !m_inspectingDecoration;
        m_propertiesPopover->close();
        if (toggling)
            return;
    }
    openInspector(false, m_contextBar->propertiesButton());
}

void EditorController::showDecoration() {
    if (m_owner.isClosing() || !flushDraft())
        return;
    if (m_propertiesPopover)
        m_propertiesPopover->close();
    openInspector(true, m_toolBar->decorationButton());
}

void EditorController::openInspector(bool decoration, QWidget* anchor) {
    m_inspectingDecoration = decoration;
    m_inspectedKind = m_canvas->contextKind();
    const QPointer<EditorController> self(this);
    MarkupInspector::Host host;
    host.presetRoot = m_owner.presetFolder();
    host.defaults = m_services.defaults;
    host.onBackgroundImage = [self] {
        if (!self)
            return;
        if (self->m_propertiesPopover)
            self->m_propertiesPopover->close();
        self->importImage(EditorImageImport::Purpose::background);
    };
    host.canApplyChanges = [self, decoration] {
        if (!self || self->m_owner.isClosing())
            return false;
        return decoration || (self->m_window && self->m_window->isVisible());
    };
    auto* inspector = new MarkupInspector(decoration ? MarkupInspector::Scope::decoration
                                                     : MarkupInspector::Scope::tool,
                                          decoration, *m_canvas, std::move(host));
    auto* popover = new EditorPopover(inspector, m_window.get());
    m_propertiesPopover = popover;
    popover->onClose = [self] {
        if (self)
            self->updateControls();
    };
    popover->showUnder(anchor);
}

void EditorController::showCustomColor() {
    if (m_owner.isClosing() || !m_services.defaults)
        return;
    auto* popover = new QWidget(m_window.get(), Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* picker = new InkPickerController(m_canvas->settings().ink, *m_services.defaults, popover);
    popover->resize(picker->size());
    picker->onApply = [this, popover](const InkColor& ink) {
        m_canvas->settings().ink = ink;
        m_canvas->applyStyleToSelection();
        popover->close();
        updateControls();
    };
    picker->onCancel = [popover] { popover->close(); };
    CurrentInkButton* anchor = m_contextBar->customColorButton();
    popover->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    m_colorPopover = popover;
    popover->show();
}

void EditorController::showCropCoordinates() {
    if (m_owner.isClosing() || m_cropPopover)
        return;
    m_cropFields->refresh();
    auto* popover = new EditorPopover(m_cropFields, m_window.get());
    m_cropPopover = popover;
    // The fields outlive their popover: flushDraft() reads the one being typed in.
    popover->onClose = [this] {
        m_cropFields->hide();
        m_cropFields->setParent(m_window.get());
    };
    popover->showUnder(m_contextBar->cropCoordinatesButton());
    m_cropFields->field(0).setFocus(Qt::PopupFocusReason);
}

ObjectListController* EditorController::objectList() const {
    return m_objectsList;
}

void EditorController::showObjects() {
    if (m_owner.isClosing())
        return;
    if (m_objectsPopover && m_objectsPopover->isVisible()) {
        m_objectsPopover->close();
        return;
    }
    m_objectsList = new ObjectListController(*m_canvas);
    auto* popover = new EditorPopover(m_objectsList, m_window.get());
    m_objectsPopover = popover;
    popover->showUnder(m_toolBar->objectsButton());
}

void EditorController::optionAction(EditorOptionValues::List list, int index) {
    using List = EditorOptionValues::List;
    const std::vector<double>& values = m_optionValues.at(list);
    if (index < 0 || index >= static_cast<int>(values.size()))
        return;
    const double value = values[static_cast<std::size_t>(index)];
    ToolSettings& settings = m_canvas->settings();
    switch (list) {
    case List::lensSize:
        m_canvas->setMagnifierDiameter(value);
        return;
    case List::lensZoom: {
        AnnotationAppearance appearance = settings.currentAppearance;
        appearance.magnification = value;
        m_canvas->setAppearance(appearance);
        return;
    }
    case List::fontSize:
        settings.fontSize = value;
        break;
    case List::highlightOpacity:
        settings.highlightOpacity = value;
        break;
    case List::mosaicSize:
        settings.mosaicBlockSize = value;
        break;
    }
    m_canvas->applyStyleToSelection();
    updateControls();
}

} // namespace vistrel
