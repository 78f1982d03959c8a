#pragma once

#include "App/Kit/Panels/WindowCommands.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QSlider;
class QTabBar;

namespace vistrel {

class ChromeTextButton;
class ColorWell;
class KeyboardPopUpButton;
class KeyboardSlider;
class PreviewImageView;

// The widgets of the composition window, laid out: Choose, mode and Create on top; scale,
// spacing, columns and overlay opacity; alignment and background; the input list with Up, Down
// and Remove beside the preview; the progress and status line. It holds no state of its own.
// Close closes it; it has nothing to copy or save before Create.
class CompositionWindow final : public QWidget, public WindowCommands {
    Q_OBJECT

public:
    explicit CompositionWindow(QWidget* parent = nullptr);

    // After the user closed the window.
    std::function<void()> onClosed;

    std::optional<bool> enables(Command command) const override;
    void perform(Command command) override;
    QString title(Command command) const override;

    ChromeTextButton* choose;
    QTabBar* mode;
    ChromeTextButton* create;
    KeyboardPopUpButton* scale;
    QLineEdit* spacing;
    KeyboardPopUpButton* columns;
    QSlider* overlayOpacity;
    KeyboardPopUpButton* alignment;
    ColorWell* background;
    KeyboardSlider* backgroundOpacity;
    QListView* list;
    ChromeTextButton* up;
    ChromeTextButton* down;
    ChromeTextButton* remove;
    PreviewImageView* preview;
    QProgressBar* spinner;
    QLabel* status;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* topRow();
    QWidget* optionsRow();
    QWidget* styleRow();
    QWidget* middleRow();
    QWidget* statusRow();
};

} // namespace vistrel
