#include "App/Palette/CapturePaletteOptionsView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Palette/CapturePaletteOptions.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <algorithm>

namespace vistrel {

namespace {

using Control = CapturePaletteOptions::Control;

int tag(Control control) {
    return static_cast<int>(control);
}

QFont paletteFont(QFont::Weight weight) {
    QFont font;
    font.setPixelSize(11);
    font.setWeight(weight);
    return font;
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
    resize(width, int(CapturePaletteOptions::height(configuration)));

    addTitle(L10n::settingsGeneralSection(), 12);
    addRow(L10n::paletteTimer(), tag(Control::delay),
           {L10n::capturePaletteNoDelay(), L10n::paletteFiveSeconds(), L10n::paletteTenSeconds()},
           indexOf(CapturePalette::allDelays, configuration.delay, 0), 32);
    int y = 64;

    if (CapturePaletteOptions::showsSize(mode)) {
        addSeparator(y);
        addTitle(L10n::paletteSize(), y + 10);
        addRow(L10n::paletteSize(), tag(Control::size),
               {L10n::paletteFree(), L10n::paletteSize640(), L10n::paletteSize1280(),
                L10n::paletteSize1920(), L10n::paletteRatioSquare(), L10n::paletteRatioFourThree(),
                L10n::paletteRatioWide(), L10n::paletteCustomSize()},
               CapturePaletteOptions::sizeIndex(configuration.regionPreset), y + 30);
        y += 62;
        if (CapturePaletteOptions::showsCustomSize(configuration.regionPreset)) {
            const auto& preset = configuration.regionPreset;
            addSizeField(tag(Control::customWidth), preset ? preset->width : 640,
                         L10n::capturePresetWidth(), 80, y);
            addSizeField(tag(Control::customHeight), preset ? preset->height : 400,
                         L10n::capturePresetHeight(), 160, y);
            y += 32;
        }
    }

    if (CapturePaletteOptions::showsWindow(mode)) {
        const WindowCaptureOptions window =
            configuration.windowOptions.value_or(WindowCaptureOptions());
        addSeparator(y);
        addTitle(L10n::paletteWindow(), y + 10);
        addCheckBox(tag(Control::windowShadow), L10n::captureWindowShadow(), window.includesShadow,
                    true, 80, y + 30, 186);
        addCheckBox(tag(Control::windowCursor), L10n::paletteIncludePointer(),
                    window.includesCursor, true, 80, y + 62, 186);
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
                    microphoneSupported, 80, y + 126, 93);
        addCheckBox(tag(Control::systemAudio), L10n::recordingSystemAudio(), recording.systemAudio,
                    true, 173, y + 126, 93);
        addCheckBox(tag(Control::pointer), L10n::palettePointer(), configuration.showsPointer, true,
                    80, y + 158, 93);
        addCheckBox(tag(Control::clicks), L10n::recordingClicks(), recording.showsClicks, true, 173,
                    y + 158, 93);
        addCheckBox(tag(Control::shortcuts), L10n::paletteKeys(), recording.showsShortcuts, true,
                    80, y + 190, 93);
    }
}

void CapturePaletteOptionsView::addTitle(const QString& text, int top) {
    auto* title = new QLabel(text, this);
    title->setFont(paletteFont(QFont::DemiBold));
    title->setStyleSheet(
        QStringLiteral("color: %1").arg(Chrome::secondary().resolved(this).name(QColor::HexArgb)));
    title->setGeometry(14, top, 252, 14);
}

void CapturePaletteOptionsView::addRow(const QString& text, int control, const QStringList& items,
                                       int selected, int top) {
    auto* label = new QLabel(text, this);
    label->setFont(paletteFont(QFont::Medium));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(14, top + 6, 56, 16);
    auto* popUp = new KeyboardPopUpButton(this);
    popUp->setAccessibleName(text);
    popUp->setFont(paletteFont(QFont::Normal));
    popUp->addItems(items);
    popUp->setCurrentIndex(selected);
    popUp->setProperty("paletteControl", control);
    popUp->setGeometry(80, top, 150, 26);
    connect(popUp, &QComboBox::activated, this,
            [this, control](int index) { m_changed(control, index); });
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
    line->setGeometry(14, top, 252, std::max(1, int(pixel)));
}

} // namespace vistrel
