#pragma once

#include "App/Capture/Overlay/CaptureMode.h"
#include "App/Capture/Overlay/SelectionAppearance.h"
#include "App/Capture/Overlay/SelectionCursor.h"
#include "App/Capture/Overlay/SelectionHoverLabel.h"
#include "App/Capture/Overlay/SelectionRegionPreset.h"
#include "App/Capture/Overlay/SelectionWindow.h"
#include "App/Recording/ClipRecordingDisplaySnapshot.h"

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include "VistrelKit/Runtime/Task.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

class CapturePaletteController;
class Clock;
class UserDefaults;

// What a selection view reads from outside; each absent member has a production default.
struct SelectionViewEnvironment {
    // The loupe preference ("showSelectionMagnifier"); none: the loupe is on and "z" only
    // toggles it for this view.
    UserDefaults* defaults = nullptr;
    // The hover-label and loading-help delays; none: the continuous clock.
    Clock* clock = nullptr;
    // None: the desktop's, as the interface kit reads it.
    SelectionAppearance appearance;
    // Sets the pointer's cursor; by default the view's own cursor.
    std::function<void(const SelectionCursor&)> setCursor;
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
    // The display as the recorder sees it, for selections made for a recording.
    const std::optional<ClipRecordingDisplaySnapshot>& clipDisplaySnapshot() const;
    void setClipDisplaySnapshot(std::optional<ClipRecordingDisplaySnapshot> snapshot);
    // The pixel size of a window's capture; by default its frame times the display scale
    // (at least 1), rounded up.
    void setWindowOutputSize(std::function<PixelSize(const SelectionWindow&)> outputSize);

    // The capture palette drives this overlay: its bar stands over the active display, and a
    // region stays editable (handles, moving) until the bar's capture button or Return confirms
    // it, once. `visibleFrame` is the palette screen's visible frame in global screen points.
    void installPalette(CapturePaletteController* palette, const Rect& visibleFrame, bool active);
    bool hasPalette() const;
    // Follows the palette's mode and region preset.
    void applyPaletteConfiguration();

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

    // What assistive technology reads as the overlay's value: the selected area or window, or
    // the image's readiness.
    const QString& accessibilityValue() const;
    // The loupe regardless of the preference, for snapshots; none follows the preference.
    void setLoupeEnabledOverride(std::optional<bool> enabled);
    // The cursor for a point of the view (y upward).
    SelectionCursor cursor(Point point) const;
    // For the hidden self-checks and interface snapshots: shows the second toolbar control's
    // hover label (the window button, with its key hint) without a pointer, inside the visible
    // frame (global screen points). Only while the interface is prohibited; anything else is a
    // programming error that stops the process.
    void previewWindowHoverLabel(const Rect& visibleFrame);

protected:
    bool event(QEvent* event) override;
    // The chrome's own pointer events: the toolbar's buttons take them, the view still follows
    // the pointer for its hover label, loupe and cursor.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Life and drawing.
    void setSelection(std::optional<Rect> selection);
    void setChromeVisible(bool visible);
    void changeMode(int tag);
    void toggleHelp();
    void updateBadges();
    void updateHelpBadge();
    void updateLoupe();
    void updateAccessibilityValue();
    void updateHover(QPointF widgetPoint);
    QList<SelectionHoverLabel::Control> hoverControls() const;
    QString selectionHelp() const;
    bool loupeEnabled() const;
    bool mayAnimate() const;
    Task<void> showLoadingHelp();
    void endOverlayTimer();
    // Pointer and keys.
    void pointerMoved(Point point, Qt::KeyboardModifiers modifiers);
    void modifiersChanged(Qt::KeyboardModifiers modifiers);
    void handleKey(QKeyEvent* event);
    void nudge(int virtualKey, Qt::KeyboardModifiers modifiers);
    void togglePickMode();
    // Targets and confirmation.
    void updateWindowHover(Point global);
    void cycleWindow(int direction);
    void restoreRememberedRegion();
    void ensurePaletteRegion();
    void updateEditableRegion(Point point);
    void layOutPaletteBar();
    bool paletteBarContains(Point point) const;
    bool toolbarContains(Point point) const;
    std::optional<Rect> constrainedSelection(std::optional<Rect> rect) const;
    std::optional<Rect> visibleSelection() const;
    std::optional<Rect> dimmedSelection() const;
    std::optional<PixelSize> selectedPixelSize(const Rect& rect);
    Rect viewFrame(const SelectionWindow& window) const;
    // Coordinates: the view's space is y upward, Qt's widget space y downward.
    Point modelPoint(QPointF widgetPoint) const;
    QRectF widgetRect(const Rect& rect) const;
    Point localMouseLocation() const;
    Point globalPoint(Point local) const;
    Rect bounds() const;
    double devicePixel() const;

    struct State;
    std::unique_ptr<State> d;
};

} // namespace vistrel
