#pragma once

#include "App/Kit/Chrome/ChromeSurfaceView.h"

class QLabel;
class QHBoxLayout;

namespace vistrel {

class ChromeButton;
class ChromeTextButton;
class CurrentInkButton;
class KeyboardPopUpButton;
class StrokeWidthSlider;

// The context bar under the tool bar: the options of the current tool or selection (colour,
// stroke width, fill, redaction, font weight), the crop bar in crop mode, and the status line.
// It only holds the controls; the editor shows, fills and wires them.
class EditorContextBar final : public ChromeSurfaceView {
    Q_OBJECT

public:
    explicit EditorContextBar(QWidget* parent = nullptr);

    QWidget* options() const { return m_options; }
    QLabel* contextName() const { return m_contextName; }
    QWidget* colorGroup() const { return m_colorGroup; }
    CurrentInkButton* customColorButton() const { return m_customColor; }
    QWidget* widthGroup() const { return m_widthGroup; }
    StrokeWidthSlider* widthSlider() const { return m_width; }
    QLabel* widthValue() const { return m_widthValue; }
    // The magnifier's lens: items circle, square; the sizes and zooms of the value lists.
    KeyboardPopUpButton* lensShape() const { return m_lensShape; }
    KeyboardPopUpButton* lensSize() const { return m_lensSize; }
    KeyboardPopUpButton* lensZoom() const { return m_lensZoom; }
    // Items in order: outline, solid, solid with outline.
    KeyboardPopUpButton* shapeFill() const { return m_shapeFill; }
    // The highlighter's opacities, of the value lists.
    KeyboardPopUpButton* opacity() const { return m_opacity; }
    // Items in order: mosaic, blur, solid.
    KeyboardPopUpButton* redactionMode() const { return m_redactionMode; }
    // The mosaic block sizes and the font sizes, of the value lists.
    KeyboardPopUpButton* mosaicSize() const { return m_mosaicSize; }
    KeyboardPopUpButton* fontSize() const { return m_fontSize; }
    // Items in the order of the font weights: regular, medium, semibold, bold.
    KeyboardPopUpButton* fontWeight() const { return m_fontWeight; }

    QWidget* cropOptions() const { return m_cropOptions; }
    // Items in order: free, 1:1, 4:3, 16:9, golden, custom.
    KeyboardPopUpButton* ratio() const { return m_ratio; }
    // Opens the typed crop coordinates.
    ChromeButton* cropCoordinatesButton() const { return m_cropCoordinates; }
    ChromeButton* cropReset() const { return m_cropReset; }

    // The eyedropper's and the ruler's actions: copy the sampled colour, and keep it (or the
    // measurement).
    QWidget* precisionActions() const { return m_precisionActions; }
    ChromeTextButton* precisionCopy() const { return m_precisionCopy; }
    ChromeTextButton* precisionSave() const { return m_precisionSave; }

    // Opens the markup inspector of the current tool or selection.
    ChromeTextButton* propertiesButton() const { return m_properties; }
    QLabel* status() const { return m_status; }

    // The controls in bar order, for the keyboard focus ring.
    std::vector<QWidget*> focusOrder() const;

private:
    QWidget* optionBar();
    QWidget* cropBar();
    QWidget* precisionBar();
    KeyboardPopUpButton* popUp(const QStringList& items, const QString& label, const QString& help,
                               const char* identifier);

    QWidget* m_options = nullptr;
    QLabel* m_contextName = nullptr;
    QWidget* m_colorGroup = nullptr;
    CurrentInkButton* m_customColor = nullptr;
    QWidget* m_widthGroup = nullptr;
    StrokeWidthSlider* m_width = nullptr;
    QLabel* m_widthValue = nullptr;
    KeyboardPopUpButton* m_lensShape = nullptr;
    KeyboardPopUpButton* m_lensSize = nullptr;
    KeyboardPopUpButton* m_lensZoom = nullptr;
    KeyboardPopUpButton* m_shapeFill = nullptr;
    KeyboardPopUpButton* m_opacity = nullptr;
    KeyboardPopUpButton* m_mosaicSize = nullptr;
    KeyboardPopUpButton* m_fontSize = nullptr;
    KeyboardPopUpButton* m_redactionMode = nullptr;
    KeyboardPopUpButton* m_fontWeight = nullptr;
    QWidget* m_cropOptions = nullptr;
    KeyboardPopUpButton* m_ratio = nullptr;
    ChromeButton* m_cropCoordinates = nullptr;
    ChromeButton* m_cropReset = nullptr;
    QWidget* m_precisionActions = nullptr;
    ChromeTextButton* m_precisionCopy = nullptr;
    ChromeTextButton* m_precisionSave = nullptr;
    ChromeTextButton* m_properties = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace vistrel
