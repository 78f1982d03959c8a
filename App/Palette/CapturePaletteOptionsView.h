#pragma once

#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "VistrelKit/Palette/CapturePalette.h"

#include <cstdint>
#include <functional>

namespace vistrel {

// The content of the palette's options popover for one configuration: the timer, then the size,
// window or recording sections that its mode shows. Each control reports its new value with its
// control number (`CapturePaletteOptions::Control`); the view never changes a configuration.
class CapturePaletteOptionsView final : public ChromeSurfaceView {
    Q_OBJECT

public:
    static constexpr int width = 280;

    using Changed = std::function<void(int control, std::int64_t value)>;

    CapturePaletteOptionsView(const CapturePalette::Configuration& configuration,
                              bool microphoneSupported, Changed changed);

private:
    void addTitle(const QString& text, int top);
    // A right-aligned row label and its pop-up.
    void addRow(const QString& label, int control, const QStringList& items, int selected, int top);
    void addCheckBox(int control, const QString& title, bool on, bool enabled, int x, int top,
                     int width);
    void addSizeField(int control, std::int64_t value, const QString& label, int x, int top);
    void addSeparator(int top);

    Changed m_changed;
};

} // namespace vistrel
