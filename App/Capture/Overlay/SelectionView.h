#pragma once

#include "App/Capture/Overlay/CaptureMode.h"
#include "App/Capture/Overlay/SelectionRegionPreset.h"
#include "App/Capture/Overlay/SelectionWindow.h"

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

class Clock;
class UserDefaults;

// What a selection view reads from outside; each absent member has a production default.
struct SelectionViewEnvironment {
    // The loupe preference ("showSelectionMagnifier"); none: the loupe is on and "z" only
    // toggles it for this view.
    UserDefaults* defaults = nullptr;
    // The hover-label and loading-help delays; none: the continuous clock.
    Clock* clock = nullptr;
};

// One display's selection overlay: the frozen image of the display with the selection, its
// badges, the capture toolbar, hover labels, the loupe and the cursors drawn over it. It takes
// the pointer and the keyboard while it is the active display and hands the confirmed region,
// window or display back through its callbacks.
//
// All geometry of its interface is in the view's own space: points, origin at the bottom left
// of the display, y upward; `displayFrame` is the display in global screen points (origin at
// the bottom left of the primary display, y upward). Conversion to Qt's space happens inside.
class SelectionView : public QWidget {
    Q_OBJECT

public:
    // Set by the capture service; `reset()` clears them. Each is optional.
    struct Callbacks {
        // A confirmed target, once per confirmed overlay: the rectangle in global screen points
        // (region: the selection; window: the window's frame as the window list reports it;
        // display: the display frame) and the picked window.
        std::function<void(const Rect& rect, const std::optional<SelectionWindow>& window)> finish;
        // Escape or the close button.
        std::function<void()> cancel;
        // The overlay wants its frozen image.
        std::function<void()> requestImage;
        // Move to the next (+1) or previous (-1) display's overlay.
        std::function<void(int direction)> switchDisplay;
        // This overlay became the active display; the others are to be deactivated.
        std::function<void()> displayActivated;
        // The remembered confirmed region of this display in global screen points, or none;
        // the argument is the display's pixel size.
        std::function<std::optional<Rect>(PixelSize displayPixelSize)> regionRestoration;
        // The toolbar switched between a still capture and a recording.
        std::function<void(bool recording)> intentChanged;
    };

    using Environment = SelectionViewEnvironment;

    // `image` may be null (it arrives later through `receive`); `pixelSize` defaults to the
    // image's size, else to the display frame times the scale. `windows` front to back.
    SelectionView(const QImage& image, const Rect& displayFrame, double displayScale,
                  std::optional<PixelSize> pixelSize, CaptureMode mode,
                  std::vector<SelectionWindow> windows, double primaryHeight,
                  Environment environment = {});
    ~SelectionView() override;

    Callbacks& callbacks();

    // Lifecycle, driven by the capture service.
    void overlayPresented();
    void activateDisplay();
    void deactivateDisplay();
    void beginLoading();
    // Ignored after `reset()`, when an image is present, or when its size is not the display's
    // pixel size.
    void receive(const QImage& image);
    void receiveWindows(std::vector<SelectionWindow> windows);
    void prepareChrome();
    // Clears the overlay for reuse: after it the view accepts nothing more.
    void reset();
    // Shows the cursor again and sets the one for the pointer; nothing after cancellation.
    void refreshCursor();

    // Configuration, before the overlay is shown.
    CaptureMode mode() const;
    void setMode(CaptureMode mode);
    bool clipsAllowed() const;
    void setClipsAllowed(bool allowed);
    bool isRegionOnly() const;
    void setRegionOnly(bool regionOnly);
    // Selecting for a recording; every assignment drops the current selection.
    bool isClip() const;
    void setClip(bool clip);
    const std::optional<SelectionRegionPreset>& regionPreset() const;
    void setRegionPreset(std::optional<SelectionRegionPreset> preset);
    // The pixel size of a window's capture; by default its frame times the display scale
    // (at least 1), rounded up.
    void setWindowOutputSize(std::function<PixelSize(const SelectionWindow&)> outputSize);

    void updateToolbar();
    void refreshCursorGeometry();
    void updateLayers();

    // State the capture service reads.
    const QImage& image() const;
    const Rect& displayFrame() const;
    double displayScale() const;
    PixelSize displayPixelSize() const;
    std::optional<Rect> selection() const;
    std::optional<SelectionWindow> hoveredWindow() const;
    // The confirmation was made with Option (Alt) held: capture a window without its shadow.
    bool excludesWindowShadow() const;
    bool isActiveDisplay() const;
    bool wantsImage() const;
    bool isCancelled() const;

    // Confirms the current target (Return); cancels the overlay (Escape).
    void completeSelection();
    void cancelSelection();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace vistrel
