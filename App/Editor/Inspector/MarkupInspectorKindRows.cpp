// The tool scope's property rows of the annotation kind in context, and the crop rows.

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Editor/Inspector/InspectorColorControl.h"
#include "App/Editor/Inspector/InspectorMenu.h"
#include "App/Editor/Inspector/InspectorNumberField.h"
#include "App/Editor/Inspector/InspectorTextField.h"
#include "App/Editor/Inspector/InspectorToggle.h"
#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLineEdit>

#include <cmath>
#include <type_traits>

namespace vistrel {

namespace {

using Kind = AnnotationKind;

bool isOneOf(Kind kind, std::initializer_list<Kind> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The item names of the attribute menus, in the order of their values.
template <class T>
QStringList itemNames();

template <>
QStringList itemNames<StrokeDash>() {
    return {L10n::markupSolid(), L10n::markupDashed(), L10n::markupDotted()};
}
template <>
QStringList itemNames<BadgeShape>() {
    return {L10n::markupCircle(), L10n::markupSquare()};
}
template <>
QStringList itemNames<ArrowHead>() {
    return {L10n::markupOpen(), L10n::markupTriangle(), L10n::markupSharp()};
}
template <>
QStringList itemNames<HighlightStyle>() {
    return {L10n::toolRectangle(), L10n::uiHighlightStroke()};
}
template <>
QStringList itemNames<TextAlignment>() {
    return {L10n::markupLeft(), L10n::markupCenter(), L10n::markupRight()};
}
template <>
QStringList itemNames<TextBackgroundStyle>() {
    return {L10n::markupNone(), L10n::markupGlyphOutline(), L10n::shapeOutline(),
            L10n::markupSolid(), L10n::markupSolidOutline()};
}
template <>
QStringList itemNames<NumberFormat>() {
    return {QStringLiteral("1, 2, 3"), QStringLiteral("A, B, C"), QStringLiteral("a, b, c"),
            QStringLiteral("I, II, III")};
}

// Builds the rows of one kind; every change goes through the canvas.
class KindRows {
public:
    KindRows(MarkupInspector& inspector, Kind kind)
        : m_inspector(inspector)
        , m_canvas(inspector.canvas())
        , m_kind(kind)
        , m_shown(m_canvas.settings().currentAppearance) {}

    void build() {
        if (isOneOf(m_kind, {Kind::arrow, Kind::rectangle, Kind::ellipse, Kind::pen, Kind::line,
                             Kind::curvedArrow, Kind::callout}))
            dash();
        if (m_kind == Kind::magnifier)
            magnifier();
        if (isOneOf(m_kind, {Kind::arrow, Kind::curvedArrow}))
            menu(L10n::markupArrowhead(), m_shown.arrowHead,
                 [](AnnotationAppearance& a, ArrowHead v) { a.arrowHead = v; });
        if (m_kind == Kind::rectangle)
            number(L10n::markupCornerRadius(), m_shown.cornerRadius, 0, 4096,
                   [](AnnotationAppearance& a, double v) { a.cornerRadius = v; });
        if (isOneOf(m_kind, {Kind::rectangle, Kind::ellipse, Kind::image}))
            number(m_kind == Kind::image ? L10n::markupOpacity() : L10n::markupBackgroundOpacity(),
                   m_shown.fillOpacity, 0, 1,
                   [](AnnotationAppearance& a, double v) { a.fillOpacity = v; });
        if (isOneOf(m_kind, {Kind::rectangle, Kind::ellipse}))
            color(L10n::markupSecondaryColor(),
                  m_shown.secondaryColor.value_or(m_canvas.settings().ink),
                  [](AnnotationAppearance& a, const InkColor& v) { a.secondaryColor = v; });
        if (isOneOf(m_kind, {Kind::pen, Kind::line, Kind::arrow, Kind::text, Kind::rectangle,
                             Kind::ellipse, Kind::number, Kind::magnifier}))
            opacity();
        if (isOneOf(m_kind, {Kind::text, Kind::callout}))
            text();
        if (m_kind == Kind::highlight)
            menu(L10n::uiHighlightStyle(), m_shown.highlightStyle,
                 [](AnnotationAppearance& a, HighlightStyle v) { a.highlightStyle = v; });
        if (m_kind == Kind::number)
            badge();
        if (m_kind == Kind::spotlight)
            number(L10n::markupDimming(), m_shown.spotlightOpacity, 0, 1,
                   [](AnnotationAppearance& a, double v) { a.spotlightOpacity = v; });
        if (m_kind == Kind::redact && m_canvas.settings().redactionStyle == RedactionStyle::blur)
            number(L10n::markupBlurRadius(), m_shown.blurRadius, 0, 256,
                   [](AnnotationAppearance& a, double v) { a.blurRadius = v; });
        if (m_kind == Kind::pen)
            number(L10n::penSmoothing(), m_shown.penSmoothing.value_or(0), 0, 1,
                   [](AnnotationAppearance& a, double v) {
                       a.penSmoothing = v == 0 ? std::nullopt : std::optional<double>(v);
                   });
        if (isOneOf(m_kind, {Kind::arrow, Kind::text, Kind::curvedArrow, Kind::callout}))
            shadow();
    }

private:
    template <class T>
    using Setter = void (*)(AnnotationAppearance&, T);

    // An appearance change: the canvas's appearance at the time of the change, with one field
    // set.
    template <class T>
    std::function<void(const T&)> change(Setter<T> set) const {
        EditorCanvas& canvas = m_canvas;
        return [&canvas, set](const T& value) {
            AnnotationAppearance appearance = canvas.settings().currentAppearance;
            set(appearance, value);
            canvas.setAppearance(appearance);
        };
    }

    template <class T>
    void menu(const QString& title, const T& value, std::type_identity_t<Setter<T>> set) {
        const auto& names = RawValues<T>::names;
        std::vector<T> values;
        for (std::size_t index = 0; index < names.size(); ++index)
            values.push_back(static_cast<T>(index));
        inspectorMenu<T>(m_inspector, title, values, itemNames<T>(), value, change<T>(set));
    }

    void number(const QString& title, double value, double minimum, double maximum,
                Setter<double> set) {
        inspectorNumberField(m_inspector, title, value, minimum, maximum, change<double>(set));
    }

    void color(const QString& title, const InkColor& value, Setter<const InkColor&> set) {
        EditorCanvas& canvas = m_canvas;
        inspectorColorControl(m_inspector, title, value, [&canvas, set](const InkColor& ink) {
            AnnotationAppearance appearance = canvas.settings().currentAppearance;
            set(appearance, ink);
            canvas.setAppearance(appearance);
        });
    }

    void dash() {
        menu(L10n::markupDash(), m_shown.dash,
             [](AnnotationAppearance& a, StrokeDash v) { a.dash = v; });
    }

    void opacity() {
        EditorCanvas& canvas = m_canvas;
        inspectorNumberField(m_inspector, L10n::markupOpacity(), canvas.settings().currentOpacity,
                             0, 1, [&canvas](double v) { canvas.setAnnotationOpacity(v); });
    }

    void magnifier() {
        EditorCanvas& canvas = m_canvas;
        if (m_inspector.showsQuickProperties()) {
            menu(L10n::markupShape(), m_shown.badgeShape,
                 [](AnnotationAppearance& a, BadgeShape v) { a.badgeShape = v; });
            inspectorNumberField(m_inspector, L10n::markupLensSize(),
                                 canvas.settings().magnifierDiameter, 24, 2048,
                                 [&canvas](double v) { canvas.setMagnifierDiameter(v); });
            number(L10n::markupMagnification(), m_shown.magnification, 1, 32,
                   [](AnnotationAppearance& a, double v) { a.magnification = v; });
        }
        inspectorColorControl(m_inspector, L10n::markupBorderColor(), canvas.settings().ink,
                              [&canvas](const InkColor& ink) {
                                  canvas.settings().ink = ink;
                                  canvas.applyStyleToSelection();
                              });
        inspectorNumberField(m_inspector, L10n::markupBorderWidth(), canvas.settings().lineWidth,
                             0.5, 1024, [&canvas](double v) {
                                 canvas.settings().lineWidth = v;
                                 canvas.applyStyleToSelection();
                             });
    }

    void text() {
        EditorCanvas& canvas = m_canvas;
        inspectorTextField(m_inspector, L10n::markupFontFamily(), m_shown.fontName,
                           [&canvas](const QString& name) {
                               AnnotationAppearance appearance =
                                   canvas.settings().currentAppearance;
                               appearance.fontName = name;
                               canvas.setAppearance(appearance);
                           });
        menu(L10n::markupAlignment(), m_shown.textAlignment,
             [](AnnotationAppearance& a, TextAlignment v) { a.textAlignment = v; });
        inspectorToggle(m_inspector, L10n::markupAutoWidth(), m_shown.autoWidth,
                        change<bool>([](AnnotationAppearance& a, bool v) { a.autoWidth = v; }));
        const TextBackground& background = m_shown.textBackground;
        menu(L10n::markupTextBackground(), background.style,
             [](AnnotationAppearance& a, TextBackgroundStyle v) { a.textBackground.style = v; });
        color(L10n::markupBackgroundColor(), background.color,
              [](AnnotationAppearance& a, const InkColor& v) { a.textBackground.color = v; });
        color(L10n::markupSecondaryColor(), background.secondaryColor,
              [](AnnotationAppearance& a, const InkColor& v) {
                  a.textBackground.secondaryColor = v;
              });
        number(L10n::markupBackgroundOpacity(), background.opacity, 0, 1,
               [](AnnotationAppearance& a, double v) { a.textBackground.opacity = v; });
        number(L10n::markupPadding(), background.padding, 0, 1024,
               [](AnnotationAppearance& a, double v) { a.textBackground.padding = v; });
        number(L10n::markupCornerRadius(), background.cornerRadius, 0, 4096,
               [](AnnotationAppearance& a, double v) { a.textBackground.cornerRadius = v; });
        number(L10n::markupBorderWidth(), background.strokeWidth, 0, 1024,
               [](AnnotationAppearance& a, double v) { a.textBackground.strokeWidth = v; });
        number(L10n::markupGlyphWidth(), background.glyphStrokeWidth, 0, 1024,
               [](AnnotationAppearance& a, double v) { a.textBackground.glyphStrokeWidth = v; });
    }

    void badge() {
        color(L10n::markupNumberColor(), m_shown.secondaryColor.value_or(InkColor{1, 1, 1}),
              [](AnnotationAppearance& a, const InkColor& v) { a.secondaryColor = v; });
        number(L10n::markupNumberValue(), static_cast<double>(m_shown.numberValue), 1, 3999,
               [](AnnotationAppearance& a, double v) {
                   a.numberValue = static_cast<std::int64_t>(std::trunc(v));
               });
        menu(L10n::markupNumberFormat(), m_shown.numberFormat,
             [](AnnotationAppearance& a, NumberFormat v) { a.numberFormat = v; });
        menu(L10n::markupShape(), m_shown.badgeShape,
             [](AnnotationAppearance& a, BadgeShape v) { a.badgeShape = v; });
    }

    void shadow() {
        const AnnotationShadow& shadow = m_shown.shadow;
        inspectorToggle(
            m_inspector, L10n::markupShadow(), shadow.enabled,
            change<bool>([](AnnotationAppearance& a, bool v) { a.shadow.enabled = v; }));
        color(L10n::markupShadowColor(), shadow.color,
              [](AnnotationAppearance& a, const InkColor& v) { a.shadow.color = v; });
        number(L10n::markupShadowOpacity(), shadow.opacity, 0, 1,
               [](AnnotationAppearance& a, double v) { a.shadow.opacity = v; });
        number(L10n::markupShadowBlur(), shadow.blur, 0, 256,
               [](AnnotationAppearance& a, double v) { a.shadow.blur = v; });
        number(L10n::markupShadowDistance(), shadow.distance, 0, 4096,
               [](AnnotationAppearance& a, double v) { a.shadow.distance = v; });
        number(L10n::markupShadowAngle(), shadow.angle, -360, 360,
               [](AnnotationAppearance& a, double v) { a.shadow.angle = v; });
    }

    MarkupInspector& m_inspector;
    EditorCanvas& m_canvas;
    const Kind m_kind;
    // The values shown: the appearance when the rows are built.
    const AnnotationAppearance m_shown;
};

} // namespace

void MarkupInspector::buildKindRows() {
    if (const std::optional<AnnotationKind> kind = m_canvas.contextKind())
        KindRows(*this, *kind).build();
}

void MarkupInspector::buildCropRows() {
    auto* snap = new ChromeTextButton(L10n::cropSnapAction());
    snap->setObjectName(QStringLiteral("editor.crop.snap"));
    // Edges are suggested only for a free crop.
    snap->setEnabled(!m_canvas.cropRatio());
    connect(snap, &QAbstractButton::clicked, &m_canvas, [this] { m_canvas.suggestCropEdges(); });
    actionRow({snap});

    inspectorNumberField(
        *this, L10n::markupCustomRatio(), m_canvas.cropRatio().value_or(1), 0.01, 100,
        [this](double ratio) {
            m_canvas.setCustomCropRatio(ratio);
            const ShotDocument& document = m_canvas.session().document();
            const PixelRect base = m_canvas.cropDraft().value_or(document.edits.crop.value_or(
                PixelRect{0, 0, static_cast<double>(document.pixelSize.width), 0}));
            m_canvas.setCropBounds({base.x, base.y, base.width, base.width / ratio});
        });
}

} // namespace vistrel
