#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;

namespace vistrel {

class EditorCanvas;

// The crop rectangle typed in source pixels: four fields x, y, width and height, the content
// of the editor's crop coordinates popover. A field commits when editing ends (Return, Tab, a
// click elsewhere); refused text beeps and the fields show the canvas's crop again.
class CropCoordinateFields final : public QWidget {
    Q_OBJECT

public:
    CropCoordinateFields(EditorCanvas& canvas, std::function<void()> beep,
                         QWidget* parent = nullptr);

    QLineEdit& field(int index) const { return *m_fields.at(static_cast<std::size_t>(index)); }
    // The index of the field that has the keyboard, or none.
    std::optional<int> focusedField() const;

    // Reads the four fields and commits them as the crop: values rounded to whole pixels
    // (halves away from zero, sizes at least 1), the height following the width under a crop
    // ratio (the width following the height when the height was edited). True outside crop
    // mode and when the crop is unchanged; false, changing nothing, for text that is no
    // number, a size of 0 or less, or a crop the canvas refuses.
    bool commit(std::optional<int> editedIndex);
    // Shows the canvas's crop draft, in whole pixels.
    void refresh();

    QSize sizeHint() const override { return {440, 56}; }

private:
    void edited(int index);

    EditorCanvas& m_canvas;
    std::function<void()> m_beep;
    std::array<QLineEdit*, 4> m_fields{};
};

} // namespace vistrel
