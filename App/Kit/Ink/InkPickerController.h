#pragma once

#include "App/Kit/Ink/InkPaletteStore.h"
#include "VistrelKit/Values/InkColor.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QSlider;

namespace vistrel {

class CurrentInkButton;
class InkPreview;
class KeyboardButton;
class UserDefaults;

// The custom-colour popover's content: a working ink edited by hex text, red, green and blue
// sliders and the saved swatches. The host hears of the ink only on Apply; saving and removing
// swatches write the palette at once.
class InkPickerController final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize viewSize{276, 280};

    InkPickerController(const InkColor& ink, UserDefaults& defaults, QWidget* parent = nullptr);

    InkColor ink() const { return m_ink; }
    InkColor initialInk() const { return m_initialInk; }

    std::function<void(const InkColor&)> onApply;
    std::function<void()> onCancel;

    // Moves focus to the next or previous enabled control, wrapping at both ends.
    void advanceFocus(bool backwards);

    QLineEdit& hexField() const { return *m_hex; }
    QLabel& errorLabel() const { return *m_error; }
    KeyboardButton& applyButton() const { return *m_applyButton; }
    KeyboardButton& saveButton() const { return *m_saveSwatch; }
    KeyboardButton& cancelButton() const { return *m_cancelButton; }
    CurrentInkButton& swatch(int index) const { return *m_swatches.at(index); }
    QSlider& slider(int channel) const { return *m_sliders.at(channel); }
    QLabel& valueLabel(int channel) const { return *m_values.at(channel); }
    const std::vector<QWidget*>& keyViews() const { return m_keyViews; }

    void selectSwatch(int index);
    void saveCurrentSwatch();
    void removeSwatch(int index);
    void applyColor();
    void cancelColor();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildView();
    QWidget* headerRow();
    QWidget* hexRow();
    QWidget* swatchRow();
    QWidget* channelRow(int channel);
    QWidget* buttonRow();

    void hexTextChanged();
    void channelChanged();
    void synchroniseControls();
    void synchroniseSwatches();
    void showPreview();
    void setSliders();

    InkColor m_ink;
    const InkColor m_initialInk;
    InkPaletteStore m_palette;
    InkPreview* m_preview = nullptr;
    QLineEdit* m_hex = nullptr;
    QLabel* m_error = nullptr;
    KeyboardButton* m_applyButton = nullptr;
    KeyboardButton* m_cancelButton = nullptr;
    KeyboardButton* m_saveSwatch = nullptr;
    std::array<QSlider*, 3> m_sliders{};
    std::array<QLabel*, 3> m_values{};
    std::array<CurrentInkButton*, InkPaletteStore::capacity> m_swatches{};
    std::vector<QWidget*> m_keyViews;
};

} // namespace vistrel
