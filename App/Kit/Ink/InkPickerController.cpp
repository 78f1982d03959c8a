#include "App/Kit/Ink/InkPickerController.h"

#include "App/Kit/Controls/KeyboardButton.h"
#include "App/Kit/Controls/KeyboardSlider.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Ink/InkPreview.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <cmath>

namespace vistrel {

namespace {

constexpr const char* channelNames[] = {"red", "green", "blue"};
constexpr const char* channelLetters[] = {"R", "G", "B"};

// A channel fraction as a slider step: below 0 (or not a number) is 0, above 1 is 255, halves
// round away from zero.
int channelStep(double fraction) {
    if (!(fraction >= 0))
        return 0;
    return static_cast<int>(std::lround(std::min(fraction, 1.0) * 255));
}

double channel(const InkColor& ink, int index) {
    return index == 0 ? ink.red : index == 1 ? ink.green : ink.blue;
}

QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont system(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QHBoxLayout* row(QWidget* host, int spacing) {
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* secondaryLabel(const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

InkPickerController::InkPickerController(const InkColor& ink, UserDefaults& defaults,
                                         QWidget* parent)
    : QWidget(parent)
    , m_ink(ink)
    , m_initialInk(ink)
    , m_palette(defaults) {
    buildView();
}

void InkPickerController::buildView() {
    setFixedSize(viewSize);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(10);
    stack->addWidget(headerRow());
    stack->addWidget(hexRow());
    stack->addWidget(swatchRow());
    for (int channel = 0; channel < 3; ++channel)
        stack->addWidget(channelRow(channel));
    m_error = secondaryLabel({}, system(10));
    m_error->setObjectName("editor.color.error");
    stack->addWidget(m_error);
    stack->addWidget(buttonRow());

    m_keyViews = {m_hex};
    m_keyViews.insert(m_keyViews.end(), m_swatches.begin(), m_swatches.end());
    m_keyViews.insert(m_keyViews.end(), {m_saveSwatch, m_sliders[0], m_sliders[1], m_sliders[2],
                                         m_cancelButton, m_applyButton});
    for (std::size_t index = 0; index + 1 < m_keyViews.size(); ++index)
        QWidget::setTabOrder(m_keyViews[index], m_keyViews[index + 1]);
    synchroniseControls();
}

QWidget* InkPickerController::headerRow() {
    auto* host = new QWidget;
    auto* layout = row(host, 8);
    auto* title = new QLabel(L10n::customColor());
    title->setFont(system(13, QFont::DemiBold));
    layout->addWidget(title);
    layout->addStretch();
    m_preview = new InkPreview;
    layout->addWidget(m_preview);
    return host;
}

QWidget* InkPickerController::hexRow() {
    auto* host = new QWidget;
    auto* layout = row(host, 12);
    layout->addWidget(secondaryLabel(QStringLiteral("HEX"), monospaced(10, QFont::Medium)));
    m_hex = new QLineEdit;
    m_hex->setFont(monospaced(12));
    m_hex->setObjectName("editor.color.hex");
    m_hex->setAccessibleName(L10n::hexColor());
    m_hex->setAccessibleDescription(L10n::hexColorHelp());
    connect(m_hex, &QLineEdit::textEdited, this, &InkPickerController::hexTextChanged);
    layout->addWidget(m_hex);
    return host;
}

QWidget* InkPickerController::swatchRow() {
    auto* host = new QWidget;
    auto* layout = row(host, 2);
    for (int index = 0; index < InkPaletteStore::capacity; ++index) {
        auto* swatch =
            new CurrentInkButton(QStringLiteral("square"), L10n::markupPaletteEmpty(index + 1));
        swatch->setFixedSize(24, 24);
        swatch->setImage(std::nullopt);
        swatch->setObjectName(QStringLiteral("editor.color.saved.%1").arg(index));
        swatch->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(swatch, &QAbstractButton::clicked, this, [this, index] { selectSwatch(index); });
        connect(swatch, &QWidget::customContextMenuRequested, this,
                [this, swatch, index](QPoint at) {
                    if (!swatch->isEnabled())
                        return;
                    QMenu menu;
                    menu.addAction(L10n::markupPaletteRemove(), this,
                                   [this, index] { removeSwatch(index); });
                    menu.exec(swatch->mapToGlobal(at));
                });
        m_swatches[index] = swatch;
        layout->addWidget(swatch);
    }
    m_saveSwatch = new KeyboardButton(QStringLiteral("+"));
    m_saveSwatch->setBordered(false);
    m_saveSwatch->setFixedWidth(24);
    m_saveSwatch->setObjectName("editor.color.save");
    m_saveSwatch->setAccessibleName(L10n::markupPaletteSave());
    connect(m_saveSwatch, &QAbstractButton::clicked, this, &InkPickerController::saveCurrentSwatch);
    layout->addWidget(m_saveSwatch);
    layout->addStretch();
    return host;
}

QWidget* InkPickerController::channelRow(int channel) {
    auto* host = new QWidget;
    auto* layout = row(host, 10);
    auto* letter = new QLabel(QString::fromLatin1(channelLetters[channel]));
    letter->setFont(monospaced(11));
    letter->setFixedWidth(12);
    layout->addWidget(letter);
    auto* slider = new KeyboardSlider;
    slider->setRange(0, 255);
    slider->setValue(0);
    slider->setTracking(true);
    slider->setObjectName(QStringLiteral("editor.color.%1").arg(channelNames[channel]));
    const QString names[] = {L10n::colorRedChannel(), L10n::colorGreenChannel(),
                             L10n::colorBlueChannel()};
    slider->setAccessibleName(names[channel]);
    slider->setAccessibleDescription(L10n::rgbChannelHelp());
    // User actions only: the picker moves the sliders itself when it synchronises.
    connect(slider, &QAbstractSlider::actionTriggered, this, [this] { channelChanged(); });
    m_sliders[channel] = slider;
    layout->addWidget(slider);
    auto* value = new QLabel(QStringLiteral("255"));
    value->setFont(system(11));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFixedWidth(26);
    m_values[channel] = value;
    layout->addWidget(value);
    return host;
}

QWidget* InkPickerController::buttonRow() {
    auto* host = new QWidget;
    auto* layout = row(host, 8);
    layout->addStretch();
    m_cancelButton = new KeyboardButton(L10n::cancel());
    m_cancelButton->setObjectName("editor.color.cancel");
    connect(m_cancelButton, &QAbstractButton::clicked, this, &InkPickerController::cancelColor);
    layout->addWidget(m_cancelButton);
    m_applyButton = new KeyboardButton(L10n::apply());
    m_applyButton->setObjectName("editor.color.apply");
    connect(m_applyButton, &QAbstractButton::clicked, this, &InkPickerController::applyColor);
    layout->addWidget(m_applyButton);
    return host;
}

void InkPickerController::showPreview() {
    m_preview->setInk(m_ink);
}

void InkPickerController::setSliders() {
    for (int index = 0; index < 3; ++index) {
        const int step = channelStep(channel(m_ink, index));
        m_sliders[index]->setValue(step);
        m_values[index]->setText(QString::number(step));
    }
}

void InkPickerController::synchroniseControls() {
    m_hex->setText(m_ink.hexRGB());
    showPreview();
    m_error->clear();
    m_applyButton->setEnabled(true);
    setSliders();
    synchroniseSwatches();
}

void InkPickerController::synchroniseSwatches() {
    const std::vector<InkColor> saved = m_palette.colors();
    const QString working = m_ink.hexRGB();
    bool workingSaved = false;
    for (int index = 0; index < InkPaletteStore::capacity; ++index) {
        CurrentInkButton* swatch = m_swatches[index];
        const bool filled = index < static_cast<int>(saved.size());
        swatch->setEnabled(filled);
        swatch->setInk(filled ? saved[index] : InkColor::black);
        const QString label = filled ? L10n::markupPaletteSlot(index + 1, saved[index].hexRGB())
                                     : L10n::markupPaletteEmpty(index + 1);
        swatch->setToolTip(label);
        swatch->setAccessibleName(label);
        const bool selected = filled && saved[index].hexRGB() == working;
        swatch->setSelected(selected);
        workingSaved = workingSaved || selected;
        swatch->setContextMenuPolicy(filled ? Qt::CustomContextMenu : Qt::NoContextMenu);
    }
    const bool full = static_cast<int>(saved.size()) >= InkPaletteStore::capacity;
    m_saveSwatch->setEnabled(!full && !workingSaved);
    m_saveSwatch->setToolTip(full ? L10n::markupPaletteFull() : L10n::markupPaletteSave());
}

void InkPickerController::hexTextChanged() {
    const std::optional<InkColor> parsed = InkColor::fromHexRGB(m_hex->text());
    m_applyButton->setEnabled(parsed.has_value());
    if (!parsed) {
        m_saveSwatch->setEnabled(false);
        m_error->setText(L10n::hexColorInvalid());
        return;
    }
    m_error->clear();
    m_ink = *parsed;
    showPreview();
    setSliders();
    synchroniseSwatches();
}

void InkPickerController::channelChanged() {
    m_ink = {m_sliders[0]->sliderPosition() / 255.0, m_sliders[1]->sliderPosition() / 255.0,
             m_sliders[2]->sliderPosition() / 255.0};
    synchroniseControls();
}

void InkPickerController::selectSwatch(int index) {
    const std::vector<InkColor> saved = m_palette.colors();
    if (index < 0 || index >= static_cast<int>(saved.size()))
        return;
    m_ink = saved[index];
    synchroniseControls();
}

void InkPickerController::saveCurrentSwatch() {
    const std::optional<InkColor> parsed = InkColor::fromHexRGB(m_hex->text());
    if (!parsed)
        return;
    m_palette.save(*parsed);
    synchroniseSwatches();
}

void InkPickerController::removeSwatch(int index) {
    m_palette.remove(index);
    synchroniseSwatches();
}

void InkPickerController::applyColor() {
    const std::optional<InkColor> parsed = InkColor::fromHexRGB(m_hex->text());
    if (!parsed) {
        m_error->setText(L10n::hexColorInvalid());
        m_applyButton->setEnabled(false);
        return;
    }
    if (!onApply)
        return;
    // An unchanged colour keeps its full precision, not the 8-bit value of its text.
    onApply(parsed->hexRGB() == m_initialInk.hexRGB() ? m_initialInk : *parsed);
}

void InkPickerController::cancelColor() {
    if (onCancel)
        onCancel();
}

void InkPickerController::advanceFocus(bool backwards) {
    if (!window() || !window()->isVisible())
        return;
    std::vector<QWidget*> enabled;
    for (QWidget* view : m_keyViews)
        if (view->isEnabled())
            enabled.push_back(view);
    if (enabled.empty())
        return;
    const auto current = std::find(enabled.begin(), enabled.end(), focusWidget());
    const int count = static_cast<int>(enabled.size());
    int next;
    if (current == enabled.end())
        next = backwards ? count - 1 : 0;
    else
        next = (static_cast<int>(current - enabled.begin()) + (backwards ? count - 1 : 1)) % count;
    enabled[next]->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void InkPickerController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_hex->setFocus();
    m_hex->selectAll();
}

void InkPickerController::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Escape) {
            cancelColor();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            applyColor();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace vistrel
