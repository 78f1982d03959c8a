#pragma once

#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "VistrelKit/Palette/CapturePalette.h"

#include <cstdint>
#include <functional>

namespace vistrel {

class KeyboardPopUpButton;

// The content of the palette's options popover for one configuration: the timer, then the size,
// window or recording sections that its mode shows. Each control reports its new value with its
// control number (`CapturePaletteOptions::Control`); the view never changes a configuration.
class CapturePaletteOptionsView final : public ChromeSurfaceView {
    Q_OBJECT

public:
    // The least width; labels too long for their columns widen it.
    static constexpr int width = 280;

    using Changed = std::function<void(int control, std::int64_t value)>;

    CapturePaletteOptionsView(const CapturePalette::Configuration& configuration,
                              bool microphoneSupported, Changed changed);

private:
    // Sizes the label and check-box columns from the texts the mode shows.
    void measureColumns(CapturePalette::Mode mode);
    void addTitle(const QString& text, int top);
    // A right-aligned row label (none when empty) and its pop-up.
    KeyboardPopUpButton* addRow(const QString& label, int control, const QStringList& items,
                                int selected, int top);
    void addCheckBox(int control, const QString& title, bool on, bool enabled, int x, int top,
                     int width);
    void addSizeField(int control, std::int64_t value, const QString& label, int x, int top);
    void addSeparator(int top);

    Changed m_changed;
    int m_labelWidth = 56;
    int m_controlX = 80;
    int m_checkWidth = 93;
    int m_width = width;
};

} // namespace vistrel
