#include "App/Palette/CapturePaletteOptionsView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Palette/CapturePaletteOptions.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

using Control = CapturePaletteOptions::Control;

constexpr int margin = 14;
constexpr int popUpWidth = 150;

int tag(Control control) {
    return static_cast<int>(control);
}

QFont paletteFont(QFont::Weight weight) {
    QFont font;
    font.setPixelSize(11);
    font.setWeight(weight);
    return font;
}

int textWidth(const QString& text, QFont::Weight weight) {
    return int(std::ceil(QFontMetricsF(paletteFont(weight)).horizontalAdvance(text)));
}

int checkBoxWidth(const QString& title) {
    QCheckBox box(title);
    box.setFont(paletteFont(QFont::Normal));
    return box.sizeHint().width();
}

template <class List, class Value>
int indexOf(const List& list, Value value, int fallback) {
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? fallback : int(found - list.begin());
}

} // namespace

CapturePaletteOptionsView::CapturePaletteOptionsView(
    const CapturePalette::Configuration& configuration, bool microphoneSupported, Changed changed)
    : ChromeSurfaceView(Kind::floatingBar)
    , m_changed(std::move(changed)) {
    ChromeEnvironment::pinAppearance(this, Appearance::dark);
    const CapturePalette::Mode mode = configuration.mode;
    measureColumns(mode);
    resize(m_width, int(CapturePaletteOptions::height(configuration)));

    addTitle(L10n::settingsGeneralSection(), 12);
    addRow(L10n::paletteTimer(), tag(Control::delay),
           {L10n::capturePaletteNoDelay(), L10n::paletteFiveSeconds(), L10n::paletteTenSeconds()},
           indexOf(CapturePalette::allDelays, configuration.delay, 0), 32);
    int y = 64;

    if (CapturePaletteOptions::showsSize(mode)) {
        addSeparator(y);
        addTitle(L10n::paletteSize(), y + 10);
        // The section title names the pop-up; a row label would only repeat it.
        KeyboardPopUpButton* size = addRow(
            QString(), tag(Control::size),
            {L10n::paletteFree(), L10n::paletteSize640(), L10n::paletteSize1280(),
             L10n::paletteSize1920(), L10n::paletteRatioSquare(), L10n::paletteRatioFourThree(),
             L10n::paletteRatioWide(), L10n::paletteCustomSize()},
            CapturePaletteOptions::sizeIndex(configuration.regionPreset), y + 30);
        size->setAccessibleName(L10n::paletteSize());
        y += 62;
        if (CapturePaletteOptions::showsCustomSize(configuration.regionPreset)) {
            const auto& preset = configuration.regionPreset;
            addSizeField(tag(Control::customWidth), preset ? preset->width : 640,
                         L10n::capturePresetWidth(), m_controlX, y);
            addSizeField(tag(Control::customHeight), preset ? preset->height : 400,
                         L10n::capturePresetHeight(), m_controlX + 80, y);
            y += 32;
        }
    }

    if (CapturePaletteOptions::showsWindow(mode)) {
        const WindowCaptureOptions window =
            configuration.windowOptions.value_or(WindowCaptureOptions());
        addSeparator(y);
        addTitle(L10n::paletteWindow(), y + 10);
        addCheckBox(tag(Control::windowShadow), L10n::captureWindowShadow(), window.includesShadow,
                    true, m_controlX, y + 30, 2 * m_checkWidth);
        addCheckBox(tag(Control::windowCursor), L10n::paletteIncludePointer(),
                    window.includesCursor, true, m_controlX, y + 62, 2 * m_checkWidth);
        y += 94;
    }

    if (CapturePaletteOptions::showsRecording(mode)) {
        const RecordingConfiguration recording =
            configuration.recording.value_or(RecordingConfiguration());
        addSeparator(y);
        addTitle(L10n::recordingPreferencesTitle(), y + 10);
        addRow(L10n::paletteResolution(), tag(Control::resolution),
               {L10n::recordingOriginal(), L10n::paletteResolution1920(),
                L10n::paletteResolution1280()},
               indexOf(RecordingConfiguration::allResolutions, recording.resolution, 0), y + 30);
        addRow(L10n::paletteFPS(), tag(Control::frameRate),
               {L10n::paletteFPS15(), L10n::paletteFPS30(), L10n::paletteFPS60()},
               CapturePaletteOptions::frameRateIndex(recording.fps), y + 62);
        addRow(L10n::paletteQuality(), tag(Control::quality),
               {L10n::recordingCompact(), L10n::recordingBalanced(), L10n::recordingHigh()},
               indexOf(allCases<RecordingConfiguration::Quality>(), recording.quality, 1), y + 94);
        addCheckBox(tag(Control::microphone), L10n::paletteMicrophone(), configuration.microphone,
                    microphoneSupported, m_controlX, y + 126, m_checkWidth);
        addCheckBox(tag(Control::systemAudio), L10n::recordingSystemAudio(), recording.systemAudio,
                    true, m_controlX + m_checkWidth, y + 126, m_checkWidth);
        addCheckBox(tag(Control::pointer), L10n::palettePointer(), configuration.showsPointer, true,
                    m_controlX, y + 158, m_checkWidth);
        addCheckBox(tag(Control::clicks), L10n::recordingClicks(), recording.showsClicks, true,
                    m_controlX + m_checkWidth, y + 158, m_checkWidth);
        addCheckBox(tag(Control::shortcuts), L10n::paletteKeys(), recording.showsShortcuts, true,
                    m_controlX, y + 190, m_checkWidth);
    }
}

void CapturePaletteOptionsView::measureColumns(CapturePalette::Mode mode) {
    // The frames of the compact layout are the least; longer texts (other languages, larger
    // fonts) widen their column and the popover with it.
    QStringList rowLabels{L10n::paletteTimer()};
    QStringList checkBoxes;
    int wideCheckBox = 0;
    if (CapturePaletteOptions::showsWindow(mode))
        for (const QString& title : {L10n::captureWindowShadow(), L10n::paletteIncludePointer()})
            wideCheckBox = std::max(wideCheckBox, checkBoxWidth(title));
    if (CapturePaletteOptions::showsRecording(mode)) {
        rowLabels << L10n::paletteResolution() << L10n::paletteFPS() << L10n::paletteQuality();
        checkBoxes << L10n::paletteMicrophone() << L10n::recordingSystemAudio()
                   << L10n::palettePointer() << L10n::recordingClicks() << L10n::paletteKeys();
    }
    int labelWidth = 56;
    for (const QString& label : rowLabels)
        labelWidth = std::max(labelWidth, textWidth(label, QFont::Medium));
    m_checkWidth = (wideCheckBox + 1) / 2;
    for (const QString& title : checkBoxes)
        m_checkWidth = std::max(m_checkWidth, checkBoxWidth(title));
    m_checkWidth = std::max(m_checkWidth, 93);
    m_labelWidth = labelWidth;
    m_controlX = margin + labelWidth + 10;
    m_width = std::max(width, m_controlX + std::max(popUpWidth, 2 * m_checkWidth) + margin);
}

void CapturePaletteOptionsView::addTitle(const QString& text, int top) {
    auto* title = new QLabel(text, this);
    title->setFont(paletteFont(QFont::DemiBold));
    title->setStyleSheet(
        QStringLiteral("color: %1").arg(Chrome::secondary().resolved(this).name(QColor::HexArgb)));
    title->setGeometry(margin, top, m_width - 2 * margin, 14);
}

KeyboardPopUpButton* CapturePaletteOptionsView::addRow(const QString& text, int control,
                                                       const QStringList& items, int selected,
                                                       int top) {
    if (!text.isEmpty()) {
        auto* label = new QLabel(text, this);
        label->setFont(paletteFont(QFont::Medium));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(margin, top + 6, m_labelWidth, 16);
    }
    auto* popUp = new KeyboardPopUpButton(this);
    popUp->setAccessibleName(text);
    popUp->setFont(paletteFont(QFont::Normal));
    popUp->addItems(items);
    popUp->setCurrentIndex(selected);
    popUp->setProperty("paletteControl", control);
    popUp->setGeometry(m_controlX, top, popUpWidth, 26);
    connect(popUp, &QComboBox::activated, this,
            [this, control](int index) { m_changed(control, index); });
    return popUp;
}

void CapturePaletteOptionsView::addCheckBox(int control, const QString& title, bool on,
                                            bool enabled, int x, int top, int width) {
    auto* box = new QCheckBox(title, this);
    box->setFont(paletteFont(QFont::Normal));
    box->setChecked(on);
    box->setEnabled(enabled);
    box->setProperty("paletteControl", control);
    box->setGeometry(x, top, width, 26);
    connect(box, &QCheckBox::clicked, this,
            [this, control](bool checked) { m_changed(control, checked ? 1 : 0); });
}

void CapturePaletteOptionsView::addSizeField(int control, std::int64_t value, const QString& label,
                                             int x, int top) {
    auto* field = new QLineEdit(QString::number(value), this);
    field->setFont(paletteFont(QFont::Normal));
    field->setAccessibleName(label);
    field->setProperty("paletteControl", control);
    field->setGeometry(x, top, 70, 26);
    connect(field, &QLineEdit::editingFinished, this, [this, control, field] {
        bool ok = false;
        const qlonglong typed = field->text().trimmed().toLongLong(&ok);
        if (ok)
            m_changed(control, typed);
    });
}

void CapturePaletteOptionsView::addSeparator(int top) {
    QWidget* line = Chrome::divider(1, this);
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    const double pixel = window ? 1.0 / window->devicePixelRatio() : 0.5;
    line->setGeometry(margin, top, m_width - 2 * margin, std::max(1, int(pixel)));
}

} // namespace vistrel
