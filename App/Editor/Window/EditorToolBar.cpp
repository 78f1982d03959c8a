#include "App/Editor/Window/EditorToolBar.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Pictures/EditorToolGlyph.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace vistrel {

namespace {

QString rawName(EditorTool tool) {
    return QString::fromLatin1(rawValue(tool).data(), static_cast<int>(rawValue(tool).size()));
}

bool hasVariants(EditorTool tool) {
    return tool == EditorTool::arrow || tool == EditorTool::rectangle || tool == EditorTool::text;
}

} // namespace

const std::vector<EditorTool>& EditorToolBar::toolbarOrder() {
    static const std::vector<EditorTool> order{
        EditorTool::select,    EditorTool::pen,     EditorTool::line,      EditorTool::arrow,
        EditorTool::rectangle, EditorTool::ellipse, EditorTool::text,      EditorTool::number,
        EditorTool::highlight, EditorTool::redact,  EditorTool::magnifier, EditorTool::spotlight,
        EditorTool::image,     EditorTool::crop};
    return order;
}

QString EditorToolBar::label(EditorTool tool) {
    return EditorTools::localizedName(tool) + QLatin1Char(' ') + EditorTools::shortcut(tool);
}

EditorToolBar::EditorToolBar(bool embedded, QWidget* parent)
    : QWidget(parent) {
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_layout->addWidget(toolStrip(), 1);

    m_moreTools = addButton({}, L10n::uiPrecisionTools(), "editor.tools.more");
    m_moreTools->setImage(
        EditorToolGlyph::image(EditorTool::ruler, ShapeFillStyle::outline, RedactionStyle::solid));
    m_layout->addStretch(0);
    m_undo = addButton("arrow.uturn.backward", L10n::undoShortcut(), "editor.undo");
    m_redo = addButton("arrow.uturn.forward", L10n::redoShortcut(), "editor.redo");
    m_objects = addButton("square.3.layers.3d", L10n::uiLayers(), "editor.objects");
    m_layout->addWidget(Chrome::divider(16));

    m_zoomMenu = new KeyboardPopUpButton;
    m_zoomMenu->addItems({L10n::keepShotSize(), L10n::fitToWindow(), QStringLiteral("50%"),
                          QStringLiteral("100%"), QStringLiteral("200%")});
    m_zoomMenu->setObjectName("editor.zoom");
    m_zoomMenu->setAccessibleName(L10n::canvasZoom());
    m_zoomMenu->setAccessibleDescription(L10n::canvasZoomHelp());
    m_zoomMenu->setFrame(false);
    m_zoomMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_layout->addWidget(m_zoomMenu);
    m_barOrder.push_back(m_zoomMenu);
    m_layout->addWidget(Chrome::divider(16));
    m_decoration = addButton("photo.artframe", L10n::uiDecorate(), "editor.decorate");

    if (!embedded) {
        m_copy = addButton("doc.on.doc", L10n::copyImageShortcut(), "editor.copy");
        m_copy->setGlyphSize(18);
        m_save = addButton("square.and.arrow.down", L10n::savePNGShortcut(), "editor.save");
        m_save->setGlyphSize(18);
        m_saveOptions = addButton("chevron.down", L10n::uiSaveMenu(), nullptr);
        m_saveOptions->setGlyphSize(10);
        m_layout->addWidget(Chrome::divider(16));
    } else {
        m_cancel = addButton("xmark", L10n::cancel(), nullptr);
    }
    m_done = addButton("checkmark", L10n::doneShortcut(), "editor.done");
    m_done->setGlyphSize(18);
    m_done->setPrimary(true);
    m_done->setAccessibleDescription(L10n::doneHelp());
    if (embedded) {
        m_done->setCaption(L10n::uiApplyStep());
        m_done->setMinimumSize(m_done->sizeHint());
        m_done->setMaximumSize(QWIDGETSIZE_MAX, 34);
    }
    setFixedHeight(34);
}

QWidget* EditorToolBar::toolStrip() {
    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setFixedHeight(34);
    strip->setMinimumWidth(160);
    strip->viewport()->setAutoFillBackground(false);
    auto* tools = new QWidget;
    tools->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    for (const EditorTool tool : toolbarOrder()) {
        if (tool == EditorTool::ellipse)
            continue;
        if (tool == EditorTool::crop)
            row->addWidget(Chrome::divider(16));
        auto* button = new ChromeButton(QString(), label(tool));
        button->setImage(
            EditorToolGlyph::image(tool, ShapeFillStyle::outline, RedactionStyle::solid));
        button->setGlyphSize(18);
        button->setFixedSize(28, 34);
        button->setObjectName(QStringLiteral("editor.tool.") + rawName(tool));
        row->addWidget(button);
        m_toolButtons[tool] = button;
        m_stripOrder.push_back(button);
        if (hasVariants(tool)) {
            auto* chevron =
                new ChromeButton(QStringLiteral("chevron.down"), EditorTools::localizedName(tool));
            chevron->setGlyphSize(9);
            chevron->setFixedSize(16, 34);
            chevron->setProperty("tool", rawName(tool));
            row->addWidget(chevron);
            m_variantButtons[tool] = chevron;
            m_stripOrder.push_back(chevron);
        }
    }
    row->addStretch();
    strip->setWidget(tools);
    // The whole strip shows whenever the window is wide enough; narrower, it scrolls.
    strip->setMinimumWidth(std::max(160, tools->sizeHint().width()));
    return strip;
}

ChromeButton* EditorToolBar::addButton(const QString& symbol, const QString& label,
                                       const char* identifier) {
    auto* button = new ChromeButton(symbol, label);
    if (identifier)
        button->setObjectName(QString::fromLatin1(identifier));
    m_layout->addWidget(button);
    m_barOrder.push_back(button);
    return button;
}

std::vector<QWidget*> EditorToolBar::focusOrder() const {
    std::vector<QWidget*> order = m_stripOrder;
    order.insert(order.end(), m_barOrder.begin(), m_barOrder.end());
    return order;
}

} // namespace vistrel
