// The editor window's refresh: the controls shown for the current tool or selection, the
// values of the option pop-ups and the status line.

#include "App/Editor/Window/EditorController.h"

#include "App/Editor/Window/CropCoordinateFields.h"
#include "App/Editor/Window/EditorContextBar.h"
#include "App/Editor/Window/EditorPopover.h"
#include "App/Editor/Window/EditorToolBar.h"
#include "App/Editor/Window/EditorToolGroups.h"
#include "App/Editor/Window/ObjectListController.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/StrokeWidthSlider.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Pictures/EditorToolGlyph.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QAccessible>
#include <QLabel>

#include <cmath>

namespace vistrel {

namespace {

int redactionIndex(RedactionStyle style) {
    switch (style) {
    case RedactionStyle::mosaic:
        return 0;
    case RedactionStyle::blur:
        return 1;
    case RedactionStyle::solid:
        return 2;
    }
    return 0;
}

QString wholePixels(double value) {
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

const QString& redactionModeName(RedactionStyle style) {
    switch (style) {
    case RedactionStyle::blur:
        return L10n::markupBlur();
    case RedactionStyle::mosaic:
        return L10n::redactionMosaic();
    case RedactionStyle::solid:
        break;
    }
    return L10n::redactionSolid();
}

} // namespace

void EditorController::updateControls() {
    const ToolSettings& settings = m_canvas->settings();
    const EditorTool tool = m_canvas->tool();
    CurrentInkButton* ink = m_contextBar->customColorButton();
    ink->setInk(settings.ink);
    ink->setAccessibleDescription(settings.ink.hexRGB());

    for (const auto& [buttonTool, button] : m_toolBar->toolButtons()) {
        button->setSelected(buttonTool == tool);
        if (buttonTool == EditorTool::rectangle || buttonTool == EditorTool::redact)
            button->setImage(
                EditorToolGlyph::image(buttonTool, settings.fillStyle, settings.redactionStyle));
        if (buttonTool == EditorTool::redact) {
            // The redact button says which redaction it draws: "Blur · Redact X".
            const QString label = redactionModeName(settings.redactionStyle) +
                                  QStringLiteral(" \u00B7 ") +
                                  EditorTools::localizedName(EditorTool::redact) +
                                  QLatin1Char(' ') + EditorTools::shortcut(EditorTool::redact);
            button->setToolTip(label);
            button->setAccessibleName(label);
        }
    }
    StrokeWidthSlider* width = m_contextBar->widthSlider();
    if (!width->isSliderDown())
        width->setValue(static_cast<int>(std::lround(settings.lineWidth)));
    m_contextBar->widthValue()->setText(wholePixels(settings.lineWidth) + QStringLiteral(" px"));
    m_contextBar->fontWeight()->setCurrentIndex(static_cast<int>(settings.fontWeight));
    updateFontSizeOptions();

    bool canUndo = m_owner.session()->canUndo();
    bool canRedo = m_owner.session()->canRedo();
    if (m_canvas->hasStrokeWidthEdit()) {
        canUndo = true;
        canRedo = false;
    } else if (const auto textState = m_canvas->textUndoState()) {
        canUndo = textState->first;
        canRedo = textState->second;
    }
    m_toolBar->undoButton()->setEnabled(canUndo);
    m_toolBar->redoButton()->setEnabled(canRedo);

    const std::optional<AnnotationKind> kind = m_canvas->contextKind();
    if (m_propertiesPopover && !m_inspectingDecoration && m_inspectedKind != kind)
        m_propertiesPopover->close();
    if (m_objectsList)
        m_objectsList->reload();
    m_toolBar->moreToolsButton()->setSelected(EditorToolGroups::isPrecision(tool));
    m_toolBar->objectsButton()->setEnabled(
        !m_owner.session()->document().edits.annotations.empty());
    m_contextBar->precisionActions()->setVisible(EditorToolGroups::isPrecision(tool));
    m_contextBar->precisionSave()->setText(tool == EditorTool::ruler ? L10n::uiMeasureSave()
                                                                     : L10n::uiColorSave());
    for (const EditorTool key : {EditorTool::arrow, EditorTool::rectangle, EditorTool::text}) {
        const auto button = m_toolBar->toolButtons().find(key);
        if (button == m_toolBar->toolButtons().end())
            continue;
        const bool current = EditorToolGroups::isVariant(key, tool);
        if (current)
            m_toolVariants[key] = tool;
        const auto recorded = m_toolVariants.find(key);
        const EditorTool shown = recorded == m_toolVariants.end() ? key : recorded->second;
        button->second->setImage(
            EditorToolGlyph::image(shown, ShapeFillStyle::outline, RedactionStyle::solid));
        button->second->setSelected(current);
    }

    QString name;
    if (kind)
        name = EditorTools::localizedName(EditorTools::tool(*kind));
    else if (EditorToolGroups::isPrecision(tool))
        name = EditorTools::localizedName(tool);
    const std::size_t selected = m_canvas->selectedAnnotationIDs().size();
    if (selected > 1)
        name = QString::number(selected) + QStringLiteral(" · ") + L10n::uiMixedValues();
    m_contextBar->contextName()->setText(name);

    m_contextBar->shapeFill()->setCurrentIndex(static_cast<int>(settings.fillStyle));
    m_contextBar->redactionMode()->setCurrentIndex(redactionIndex(settings.redactionStyle));
    updateStyleOptions();
    const std::optional<double> ratio = m_canvas->cropRatio();
    const auto& fixed = EditorContextBar::fixedRatios();
    for (std::size_t index = 0; index < fixed.size(); ++index)
        if (fixed[index] == ratio)
            m_contextBar->ratio()->setCurrentIndex(static_cast<int>(index));

    const bool crop = tool == EditorTool::crop;
    const bool shape = kind == AnnotationKind::rectangle || kind == AnnotationKind::ellipse;
    const bool textual = kind == AnnotationKind::text || kind == AnnotationKind::callout;
    const auto kindIn = [&kind](std::initializer_list<AnnotationKind> kinds) {
        return kind && std::find(kinds.begin(), kinds.end(), *kind) != kinds.end();
    };
    m_contextBar->shapeFill()->setVisible(shape);
    m_contextBar->redactionMode()->setVisible(kind == AnnotationKind::redact);
    m_contextBar->opacity()->setVisible(kind == AnnotationKind::highlight);
    m_contextBar->mosaicSize()->setVisible(kind == AnnotationKind::redact &&
                                           settings.redactionStyle == RedactionStyle::mosaic);
    for (KeyboardPopUpButton* lens :
         {m_contextBar->lensShape(), m_contextBar->lensSize(), m_contextBar->lensZoom()})
        lens->setVisible(kind == AnnotationKind::magnifier);
    m_contextBar->fontSize()->setVisible(textual);
    m_contextBar->colorGroup()->setVisible(
        !crop && kind &&
        !kindIn({AnnotationKind::redact, AnnotationKind::magnifier, AnnotationKind::spotlight,
                 AnnotationKind::image}));
    const bool hidesWidth =
        crop || !kind ||
        kindIn({AnnotationKind::text, AnnotationKind::redact, AnnotationKind::number,
                AnnotationKind::magnifier, AnnotationKind::spotlight, AnnotationKind::image}) ||
        (kind == AnnotationKind::highlight &&
         settings.currentAppearance.highlightStyle == HighlightStyle::rectangle) ||
        (shape && settings.fillStyle == ShapeFillStyle::solid);
    m_contextBar->widthGroup()->setVisible(!hidesWidth);
    m_contextBar->fontWeight()->setVisible(textual);
    m_contextBar->options()->setVisible(!crop && !EditorToolGroups::isPrecision(tool));
    m_contextBar->cropOptions()->setVisible(crop);
    if (!crop && m_cropPopover)
        m_cropPopover->close();
    m_contextBar->propertiesButton()->setVisible(!EditorToolGroups::isPrecision(tool) &&
                                                 (crop || kind));
    updateStatus();
}

void EditorController::updateFontSizeOptions() {
    updateOptions(EditorOptionValues::List::fontSize, m_canvas->settings().fontSize);
}

void EditorController::updateStyleOptions() {
    using List = EditorOptionValues::List;
    const ToolSettings& settings = m_canvas->settings();
    updateOptions(List::highlightOpacity, settings.highlightOpacity);
    updateOptions(List::mosaicSize, settings.mosaicBlockSize);
    m_contextBar->lensShape()->setCurrentIndex(
        settings.currentAppearance.badgeShape == BadgeShape::square ? 1 : 0);
    updateOptions(List::lensSize, settings.magnifierDiameter);
    updateOptions(List::lensZoom, settings.currentAppearance.magnification);
}

// The items are rebuilt only when the list changed, so a refresh after every edit leaves an
// open menu alone.
void EditorController::updateOptions(EditorOptionValues::List list, double current) {
    using List = EditorOptionValues::List;
    KeyboardPopUpButton* popUp = list == List::fontSize           ? m_contextBar->fontSize()
                                 : list == List::highlightOpacity ? m_contextBar->opacity()
                                 : list == List::mosaicSize       ? m_contextBar->mosaicSize()
                                 : list == List::lensSize         ? m_contextBar->lensSize()
                                                                  : m_contextBar->lensZoom();
    std::vector<double> values = EditorOptionValues::values(list, current);
    std::vector<double>& shown = m_optionValues[list];
    if (values != shown) {
        shown = std::move(values);
        popUp->clear();
        for (const double value : shown)
            popUp->addItem(EditorOptionValues::title(list, value));
    }
    const auto found = std::find(shown.begin(), shown.end(), current);
    if (found != shown.end())
        popUp->setCurrentIndex(static_cast<int>(found - shown.begin()));
}

void EditorController::updateStatus() {
    const ShotDocument& document = m_owner.session()->document();
    const EditorTool tool = m_canvas->tool();
    const bool crop = tool == EditorTool::crop;
    const PixelRect cropRect =
        m_canvas->cropDraft().value_or(document.edits.crop.value_or(document.pixelSize.bounds()));
    const PixelRect shown = crop ? cropRect : document.renderedBounds();
    if (crop && !m_cropFields->focusedField())
        m_cropFields->refresh();
    const QString width = wholePixels(shown.width);
    const QString height = wholePixels(shown.height);
    const bool overflows = m_canvas->textOverflowsCanvas();
    const MarkupPreviewPreparation& preparation = m_canvas->preparation();
    std::optional<QString> note;
    if (preparation.failed())
        note = L10n::mosaicPreviewUnavailable();
    else if (preparation.isPreparing())
        note = L10n::mosaicPreviewLoading();

    QString text = overflows ? L10n::textDoesNotFit()
                             : width + QStringLiteral(" × ") + height + QStringLiteral(" px");
    if (preparation.failed())
        text += QStringLiteral(" ⚠︎");
    QLabel* status = m_contextBar->status();
    status->setText(text);
    QString tip = note.value_or(crop ? L10n::cropStatusHelp() : L10n::editorStatusHelp());
    if (overflows)
        tip = L10n::textDoesNotFit();
    if (tool == EditorTool::magnifier)
        tip = L10n::markupMagnifierHelp();
    status->setToolTip(tip);

    QString summary = L10n::editorSummary(EditorToolBar::label(tool), width, height,
                                          static_cast<qint64>(document.edits.annotations.size()));
    if (crop)
        summary += L10n::cropSummarySuffix(wholePixels(cropRect.x), wholePixels(cropRect.y));
    if (const auto selection = m_canvas->selectionAccessibilitySummary())
        summary += QStringLiteral(". ") + *selection;
    if (overflows)
        summary += QStringLiteral(". ") + L10n::textDoesNotFit();
    if (note)
        summary += QStringLiteral(". ") + *note;
    if (summary != m_accessibilitySummary) {
        m_accessibilitySummary = summary;
        m_canvas->setAccessibleDescription(summary);
        QAccessibleValueChangeEvent changed(m_canvas, summary);
        QAccessible::updateAccessibility(&changed);
    }
    m_canvas->setWhatsThis(tool == EditorTool::magnifier ? L10n::markupMagnifierHelp()
                                                         : L10n::canvasHelp());
}

} // namespace vistrel
