#pragma once

#include <QWidget>

class QLabel;
class QHBoxLayout;

namespace vistrel {

class ChromeButton;
class ChromeSurfaceView;
class ChromeTextButton;
class ClipDragButton;
class ClipSecondsField;
class ClipTrimTrack;
class KeyboardPopUpButton;

// The controls of a clip window, laid out top to bottom: the preview, the trim row (hidden
// until the user trims), the toolbar and the status line. The window's controller owns the
// behaviour; these are its views, children of the window.
struct ClipWindowViews {
    QWidget* preview = nullptr;
    ChromeSurfaceView* toolbarSurface = nullptr;
    QWidget* bar = nullptr;
    ChromeButton* playButton = nullptr;
    ChromeButton* trimButton = nullptr;
    KeyboardPopUpButton* format = nullptr;
    ClipDragButton* saveButton = nullptr;
    ChromeButton* closeButton = nullptr;
    QWidget* trimRow = nullptr;
    ClipTrimTrack* trimTrack = nullptr;
    ClipSecondsField* startField = nullptr;
    ClipSecondsField* endField = nullptr;
    ChromeTextButton* apply = nullptr;
    ChromeTextButton* cancel = nullptr;
    QLabel* status = nullptr;
    ChromeTextButton* cancelOutput = nullptr;

    // Lays the controls out in `window` around the preview view.
    static ClipWindowViews build(QWidget& window, QWidget* preview);
};

} // namespace vistrel
