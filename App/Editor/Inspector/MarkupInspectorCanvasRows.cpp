// The decoration scope's canvas rows: the fill and the border behind the shot.

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Editor/Inspector/InspectorColorControl.h"
#include "App/Editor/Inspector/InspectorNumberField.h"
#include "App/Editor/Inspector/InspectorToggle.h"
#include "App/Editor/Inspector/MarkupInspector.h"
#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

namespace {

const CanvasStyle fallbackStyle{.fill = {1, 1, 1}, .opacity = 0, .border = CanvasBorder()};

} // namespace

void MarkupInspector::buildCanvasRows() {
    // Each change starts from the stored style at the time of the change, so changes made
    // without a rebuild build on each other and respect an undo in between.
    const auto change = [this](std::function<void(CanvasStyle&)> set) {
        CanvasStyle style = m_canvas.session().document().edits.canvas.value_or(fallbackStyle);
        set(style);
        m_canvas.setCanvasStyle(style);
    };
    const CanvasStyle shown = m_canvas.session().document().edits.canvas.value_or(fallbackStyle);
    inspectorColorControl(*this, L10n::markupCanvasFill(), shown.fill, [change](const InkColor& c) {
        change([c](CanvasStyle& s) { s.fill = c; });
    });
    inspectorNumberField(*this, L10n::markupCanvasOpacity(), shown.opacity, 0, 1,
                         [change](double v) { change([v](CanvasStyle& s) { s.opacity = v; }); });
    inspectorToggle(*this, L10n::markupCanvasBorder(), shown.border.enabled,
                    [this, change](bool on) {
                        change([on](CanvasStyle& s) { s.border.enabled = on; });
                        rebuild();
                    });
    if (!shown.border.enabled)
        return;
    const CanvasBorder& border = shown.border;
    inspectorColorControl(
        *this, L10n::markupBorderColor(), border.color,
        [change](const InkColor& c) { change([c](CanvasStyle& s) { s.border.color = c; }); });
    inspectorNumberField(
        *this, L10n::markupBorderWidth(), border.width, 0, 1024,
        [change](double v) { change([v](CanvasStyle& s) { s.border.width = v; }); });
    inspectorNumberField(
        *this, L10n::markupBorderOpacity(), border.opacity, 0, 1,
        [change](double v) { change([v](CanvasStyle& s) { s.border.opacity = v; }); });
    inspectorNumberField(
        *this, L10n::markupBorderRadius(), border.cornerRadius, 0, 4096,
        [change](double v) { change([v](CanvasStyle& s) { s.border.cornerRadius = v; }); });
}

} // namespace vistrel
