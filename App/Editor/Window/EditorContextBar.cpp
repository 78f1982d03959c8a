#include "App/Editor/Window/EditorContextBar.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/StrokeWidthSlider.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Pictures/VisualChoices.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vistrel {

namespace {

QFont smallFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel* secondaryLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(smallFont(11, QFont::Medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Chrome::secondary().resolved());
    label->setPalette(palette);
    return label;
}

QHBoxLayout* row(QWidget* host, int spacing) {
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

EditorContextBar::EditorContextBar(QWidget* parent)
    : ChromeSurfaceView(Kind::context, parent) {
    setDrawsBorder(true);
    setFixedHeight(44);
    // The bar hugs its content and sits centred under the tool bar.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* stack = row(this, 12);
    stack->setContentsMargins(12, 0, 12, 0);
    stack->addWidget(optionBar());
    stack->addWidget(cropBar());
    stack->addWidget(precisionBar());
    m_properties = new ChromeTextButton(L10n::uiToolProperties());
    m_properties->setObjectName("editor.properties");
    stack->addWidget(m_properties);
    m_status = secondaryLabel({});
    m_status->setFixedWidth(116);
    m_status->setObjectName("editor.status");
    stack->addWidget(m_status);
}

KeyboardPopUpButton* EditorContextBar::popUp(const QStringList& items, const QString& label,
                                             const QString& help, const char* identifier) {
    auto* popUp = new KeyboardPopUpButton;
    popUp->addItems(items);
    popUp->setAccessibleName(label);
    popUp->setAccessibleDescription(help);
    popUp->setToolTip(help);
    popUp->setObjectName(QString::fromLatin1(identifier));
    popUp->setFont(smallFont(12));
    popUp->setFrame(false);
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return popUp;
}

QWidget* EditorContextBar::optionBar() {
    m_options = new QWidget;
    auto* layout = row(m_options, 12);
    m_contextName = secondaryLabel({});
    m_contextName->setObjectName("editor.context-name");
    layout->addWidget(m_contextName);

    m_colorGroup = new QWidget;
    m_customColor = new CurrentInkButton(QStringLiteral("paintpalette"), L10n::customColor());
    m_customColor->setImage(std::nullopt);
    m_customColor->setObjectName("editor.ink.custom");
    m_customColor->setAccessibleDescription(L10n::customColorHelp());
    row(m_colorGroup, 2)->addWidget(m_customColor);
    layout->addWidget(m_colorGroup);

    m_widthGroup = new QWidget;
    auto* widthRow = row(m_widthGroup, 8);
    m_width = new StrokeWidthSlider;
    m_width->setRange(1, 20);
    m_width->setValue(4);
    m_width->setFixedWidth(76);
    m_width->setObjectName("editor.width");
    m_width->setAccessibleName(L10n::strokeWidth());
    m_width->setAccessibleDescription(L10n::strokeWidthHelp());
    widthRow->addWidget(m_width);
    m_widthValue = secondaryLabel(QStringLiteral("4 px"));
    m_widthValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_widthValue->setFixedWidth(36);
    widthRow->addWidget(m_widthValue);
    layout->addWidget(m_widthGroup);

    m_lensShape = popUp({L10n::markupCircle(), L10n::markupSquare()}, L10n::markupShape(),
                        L10n::markupMagnifierHelp(), "editor.magnifier.shape");
    VisualChoices::decorate(*m_lensShape, VisualChoices::Kind::shape, true);
    layout->addWidget(m_lensShape);
    m_lensSize =
        popUp({}, L10n::markupLensSize(), L10n::markupMagnifierHelp(), "editor.magnifier.size");
    layout->addWidget(m_lensSize);
    m_lensZoom = popUp({}, L10n::markupMagnification(), L10n::markupMagnifierHelp(),
                       "editor.magnifier.zoom");
    layout->addWidget(m_lensZoom);
    m_shapeFill = popUp({L10n::shapeOutline(), L10n::shapeSolid(), L10n::markupSolidOutline()},
                        L10n::shapeFill(), L10n::shapeFillHelp(), "editor.shape.fill");
    VisualChoices::decorate(*m_shapeFill, VisualChoices::Kind::fill, true);
    layout->addWidget(m_shapeFill);
    m_opacity = popUp({}, L10n::highlightOpacity(), L10n::highlightOpacityHelp(),
                      "editor.highlight.opacity");
    layout->addWidget(m_opacity);
    m_redactionMode =
        popUp({L10n::redactionMosaic(), L10n::markupBlur(), L10n::redactionSolid()},
              L10n::redactionMode(), L10n::redactionModeHelp(), "editor.redaction.mode");
    VisualChoices::decorate(*m_redactionMode, VisualChoices::Kind::redaction, true);
    layout->addWidget(m_redactionMode);
    m_mosaicSize = popUp({}, L10n::mosaicBlockSize(), L10n::mosaicBlockSizeHelp(),
                         "editor.redaction.block-size");
    layout->addWidget(m_mosaicSize);
    m_fontSize = popUp({}, L10n::fontSize(), L10n::fontSizeHelp(), "editor.font-size");
    layout->addWidget(m_fontSize);
    m_fontWeight = popUp({L10n::fontWeightRegular(), L10n::fontWeightMedium(),
                          L10n::fontWeightSemibold(), L10n::fontWeightBold()},
                         L10n::fontWeight(), L10n::fontWeightHelp(), "editor.font-weight");
    layout->addWidget(m_fontWeight);
    return m_options;
}

QWidget* EditorContextBar::cropBar() {
    m_cropOptions = new QWidget;
    auto* layout = row(m_cropOptions, 10);
    m_ratio = popUp({L10n::freeAspect(), QStringLiteral("1:1"), QStringLiteral("4:3"),
                     QStringLiteral("16:9"), L10n::markupGolden(), L10n::markupCustom()},
                    L10n::cropRatio(), L10n::cropRatioHelp(), "editor.crop.ratio");
    VisualChoices::decorate(*m_ratio, VisualChoices::Kind::aspect, false);
    layout->addWidget(m_ratio);
    m_cropCoordinates =
        new ChromeButton(QStringLiteral("slider.horizontal.3"), L10n::cropCoordinatesHelp());
    m_cropCoordinates->setObjectName("editor.crop.coordinates");
    layout->addWidget(m_cropCoordinates);
    layout->addWidget(Chrome::divider(16));
    m_cropReset = new ChromeButton(QStringLiteral("arrow.counterclockwise"), L10n::resetCrop());
    m_cropReset->setObjectName("editor.crop.reset");
    layout->addWidget(m_cropReset);
    return m_cropOptions;
}

QWidget* EditorContextBar::precisionBar() {
    m_precisionActions = new QWidget;
    QHBoxLayout* layout = row(m_precisionActions, 8);
    m_precisionCopy = new ChromeTextButton(L10n::copy());
    m_precisionCopy->setObjectName("precision.copy");
    layout->addWidget(m_precisionCopy);
    m_precisionSave = new ChromeTextButton(L10n::uiColorSave());
    m_precisionSave->setObjectName("precision.save");
    layout->addWidget(m_precisionSave);
    return m_precisionActions;
}

std::vector<QWidget*> EditorContextBar::focusOrder() const {
    return {m_customColor, m_width,   m_lensShape,       m_lensSize,   m_lensZoom,
            m_shapeFill,   m_opacity, m_redactionMode,   m_mosaicSize, m_fontSize,
            m_fontWeight,  m_ratio,   m_cropCoordinates, m_cropReset,  m_properties};
}

} // namespace vistrel
