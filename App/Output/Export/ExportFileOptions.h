#pragma once

#include "VistrelKit/ImageOutput/ImageExportRecipe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <array>
#include <vector>

namespace vistrel {

class ColorWell;
class KeyboardPopUpButton;
class KeyboardSlider;
class UserDefaults;

// The file options of the export window: format, width and height, keep-aspect, scale and the
// JPEG-only quality and transparency fill, each row a label and its control. The rows only
// show values; the export window reads and rules them.
class ExportFileOptions final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::array<double, 6> scaleFactors{0.25, 0.5, 0.75, 1, 1.5, 2};
    static constexpr double defaultQuality = 0.9;

    // The format, keep-aspect and quality the user chose last ("export.format",
    // "export.keepsAspect", "export.quality").
    explicit ExportFileOptions(const UserDefaults& defaults, QWidget* parent = nullptr);

    KeyboardPopUpButton* format() const { return m_format; }
    QLineEdit* width() const { return m_width; }
    QLineEdit* height() const { return m_height; }
    QCheckBox* aspect() const { return m_aspect; }
    KeyboardPopUpButton* scale() const { return m_scale; }
    KeyboardSlider* quality() const { return m_quality; }
    QLabel* qualityValue() const { return m_qualityValue; }
    ColorWell* matte() const { return m_matte; }
    // The quality and transparency-fill rows.
    const std::vector<QWidget*>& jpegRows() const { return m_jpegRows; }

    ImageExportRecipe::Format selectedFormat() const;
    // The slider's position, 0 to 1.
    double qualityFraction() const;
    // The scale of the selected item; the first when none is selected.
    double selectedScale() const;

    void setBusy(bool busy);

private:
    QWidget* row(const QString& label, QWidget* control, QWidget* beside = nullptr);
    void alignTitles();

    KeyboardPopUpButton* m_format;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QCheckBox* m_aspect;
    KeyboardPopUpButton* m_scale;
    KeyboardSlider* m_quality;
    QLabel* m_qualityValue;
    ColorWell* m_matte;
    std::vector<QWidget*> m_jpegRows;
};

} // namespace vistrel
