// The decoration scope's output rows and the assembly of every output style change.

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Editor/Inspector/IdentityOutputStyle.h"
#include "App/Editor/Inspector/InspectorColorControl.h"
#include "App/Editor/Inspector/InspectorMenu.h"
#include "App/Editor/Inspector/InspectorNumberField.h"
#include "App/Editor/Inspector/InspectorToggle.h"
#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Pictures/VisualChoices.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>

#include <cmath>

namespace vistrel {

namespace {

OutputFrame builtinGradientFrame() {
    OutputFrame frame;
    frame.background = OutputFrame::Background::gradient;
    frame.color = {0.83, 0.90, 1.00};
    frame.secondaryColor = {0.95, 0.84, 0.92};
    return frame;
}

// The background menu's value: 0 transparent, 1 solid, 2 gradient, 3 image.
int backgroundValue(const OutputFrame& frame) {
    if (frame.opacity == 0)
        return 0;
    switch (frame.background) {
    case OutputFrame::Background::solid:
        return 1;
    case OutputFrame::Background::gradient:
        return 2;
    case OutputFrame::Background::image:
        return 3;
    }
    return 1;
}

} // namespace

void MarkupInspector::changeOutputStyle(const std::function<void(OutputStyle&)>& change) {
    OutputStyle style = m_canvas.session().document().edits.output.value_or(identityOutputStyle());
    change(style);
    if (m_canvas.setOutputStyle(style, DocumentAssets::empty()))
        return;
    // Unchanged is no refusal.
    if (m_canvas.session().document().edits.output == std::optional<OutputStyle>(style))
        return;
    m_outputStatus->setText(L10n::markupInvalidValue());
    rebuild();
}

void MarkupInspector::changeFrame(const std::function<void(OutputFrame&)>& change) {
    changeOutputStyle([&change](OutputStyle& style) {
        OutputFrame frame = style.frame.value_or(OutputFrame());
        change(frame);
        style.frame = frame;
    });
}

void MarkupInspector::buildOutputRows() {
    const OutputStyle style =
        m_canvas.session().document().edits.output.value_or(identityOutputStyle());

    auto* builtin = new KeyboardPopUpButton;
    // The first item invites a choice; the row's label already names the list.
    builtin->addItems({L10n::annotationStyleChoose(), L10n::uiTransparent(), L10n::outputSolid(),
                       L10n::outputGradient()});
    const OutputTransform plain = identityOutputStyle().transform;
    const OutputStyle pictures[] = {
        {plain, std::nullopt}, {plain, OutputFrame()}, {plain, builtinGradientFrame()}};
    for (int index = 1; index <= 3; ++index)
        builtin->setItemIcon(index, VisualChoices::frame(pictures[index - 1]));
    builtin->setIconSize(VisualChoices::frameSize / 2);
    builtin->setCurrentIndex(0);
    setAction(builtin, [this, control = QPointer<KeyboardPopUpButton>(builtin)] {
        if (control)
            chooseBuiltinStyle(control->currentIndex());
    });
    connect(builtin, &QComboBox::activated, this, [this, builtin] { act(builtin); });
    row(L10n::uiBuiltinStyles(), builtin);

    using Rotation = OutputTransform::Rotation;
    inspectorMenu<Rotation>(
        *this, L10n::outputRotation(),
        {OutputTransform::allRotations.begin(), OutputTransform::allRotations.end()},
        {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
         QStringLiteral("270°")},
        style.transform.rotation, [this](const Rotation& rotation) {
            changeOutputStyle([rotation](OutputStyle& s) { s.transform.rotation = rotation; });
        });
    inspectorToggle(*this, L10n::outputFlipH(), style.transform.flipHorizontal, [this](bool on) {
        changeOutputStyle([on](OutputStyle& s) { s.transform.flipHorizontal = on; });
    });
    inspectorToggle(*this, L10n::outputFlipV(), style.transform.flipVertical, [this](bool on) {
        changeOutputStyle([on](OutputStyle& s) { s.transform.flipVertical = on; });
    });
    // A frame switched on starts from the stored frame, or the defaults.
    const OutputFrame shown = style.frame.value_or(OutputFrame());
    inspectorToggle(*this, L10n::outputFrame(), style.frame.has_value(), [this, shown](bool on) {
        changeOutputStyle([on, shown](OutputStyle& s) {
            s.frame = on ? std::optional<OutputFrame>(shown) : std::nullopt;
        });
        rebuild();
    });
    if (style.frame)
        buildFrameRows(*style.frame);
    if (m_host.presetRoot)
        buildPresetRows();
}

void MarkupInspector::buildFrameRows(const OutputFrame& frame) {
    inspectorNumberField(*this, L10n::outputPadding(), frame.padding, 0, 4096, [this](double v) {
        // The frame takes whole paddings only.
        changeFrame([v](OutputFrame& f) { f.padding = std::round(v); });
    });
    inspectorNumberField(
        *this, L10n::outputCorner(), frame.cornerRadius, 0, 4096,
        [this](double v) { changeFrame([v](OutputFrame& f) { f.cornerRadius = v; }); });
    inspectorMenu<int>(
        *this, L10n::outputBackground(), {0, 1, 2, 3},
        {L10n::uiTransparent(), L10n::outputSolid(), L10n::outputGradient(), L10n::outputImage()},
        backgroundValue(frame), [this](const int& v) { chooseBackground(v); });
    const bool colored = frame.opacity > 0 && frame.background != OutputFrame::Background::image;
    if (colored)
        inspectorColorControl(
            *this, L10n::outputBackgroundColor(), frame.color,
            [this](const InkColor& c) { changeFrame([c](OutputFrame& f) { f.color = c; }); });
    if (colored && frame.background == OutputFrame::Background::gradient)
        inspectorColorControl(*this, L10n::outputGradientColor(), frame.secondaryColor,
                              [this](const InkColor& c) {
                                  changeFrame([c](OutputFrame& f) { f.secondaryColor = c; });
                              });
    inspectorNumberField(*this, L10n::outputOpacity(), frame.opacity, 0, 1,
                         [this](double v) { changeFrame([v](OutputFrame& f) { f.opacity = v; }); });
    inspectorToggle(*this, L10n::markupShadow(), frame.shadow.enabled, [this](bool on) {
        changeFrame([on](OutputFrame& f) { f.shadow.enabled = on; });
        rebuild();
    });
    if (frame.shadow.enabled) {
        const AnnotationShadow& shadow = frame.shadow;
        inspectorNumberField(
            *this, L10n::markupShadowBlur(), shadow.blur, 0, 256,
            [this](double v) { changeFrame([v](OutputFrame& f) { f.shadow.blur = v; }); });
        inspectorNumberField(
            *this, L10n::markupShadowDistance(), shadow.distance, 0, 4096,
            [this](double v) { changeFrame([v](OutputFrame& f) { f.shadow.distance = v; }); });
        inspectorColorControl(*this, L10n::markupShadowColor(), shadow.color,
                              [this](const InkColor& c) {
                                  changeFrame([c](OutputFrame& f) { f.shadow.color = c; });
                              });
        inspectorNumberField(
            *this, L10n::markupShadowOpacity(), shadow.opacity, 0, 1,
            [this](double v) { changeFrame([v](OutputFrame& f) { f.shadow.opacity = v; }); });
        inspectorNumberField(
            *this, L10n::markupShadowAngle(), shadow.angle, -360, 360,
            [this](double v) { changeFrame([v](OutputFrame& f) { f.shadow.angle = v; }); });
    }
    if (frame.background == OutputFrame::Background::image) {
        auto* choose = new ChromeTextButton(L10n::outputChooseBackground());
        connect(choose, &QAbstractButton::clicked, this, [this] {
            if (m_host.onBackgroundImage)
                m_host.onBackgroundImage();
        });
        row(L10n::outputImage(), choose);
    }
}

void MarkupInspector::chooseBuiltinStyle(int index) {
    if (index < 1)
        return;
    OutputStyle style = m_canvas.session().document().edits.output.value_or(identityOutputStyle());
    style.frame = index == 1   ? std::nullopt
                  : index == 2 ? std::optional<OutputFrame>(OutputFrame())
                               : std::optional<OutputFrame>(builtinGradientFrame());
    // The plain style is no style at all.
    const std::optional<OutputStyle> stored =
        style == identityOutputStyle() ? std::nullopt : std::optional<OutputStyle>(style);
    m_canvas.setOutputStyle(stored, DocumentAssets::empty());
    rebuild();
}

void MarkupInspector::chooseBackground(int value) {
    const std::optional<OutputStyle>& output = m_canvas.session().document().edits.output;
    if (value == 3 && (!output || !output->frame || !output->frame->image)) {
        // An image background needs its image first.
        if (m_host.onBackgroundImage)
            m_host.onBackgroundImage();
        return;
    }
    changeFrame([value](OutputFrame& frame) {
        if (value == 0) {
            frame.opacity = 0;
            return;
        }
        frame.background = value == 1   ? OutputFrame::Background::solid
                           : value == 2 ? OutputFrame::Background::gradient
                                        : OutputFrame::Background::image;
        if (frame.opacity == 0)
            frame.opacity = 1;
    });
    rebuild();
}

} // namespace vistrel
