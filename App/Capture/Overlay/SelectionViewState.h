#pragma once

// The stored state of a SelectionView, shared by the files that implement it by role:
// SelectionView.cpp (life and drawing), SelectionViewInput.cpp (pointer and keys) and
// SelectionViewTargets.cpp (targets and confirmation).

#include "App/Capture/Overlay/CaptureToolbar.h"
#include "App/Capture/Overlay/SelectionAppearance.h"
#include "App/Capture/Overlay/SelectionBadgeView.h"
#include "App/Capture/Overlay/SelectionCursor.h"
#include "App/Capture/Overlay/SelectionHoverLabel.h"
#include "App/Capture/Overlay/SelectionLayers.h"
#include "App/Capture/Overlay/SelectionLoupeView.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/CapturePaletteController.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Selection/SelectionFrameGate.h"
#include "VistrelKit/Selection/SelectionGesture.h"

#include <QPointer>

#include <map>
#include <memory>
#include <optional>

namespace vistrel {

struct SelectionView::State {
    struct FinishTarget {
        Rect rect;
        std::optional<SelectionWindow> window;
    };
    // The inputs of the cursor choice when it was last made; a change asks for a new cursor.
    struct CursorState {
        bool palette = false;
        bool region = false;
        bool active = false;
        std::optional<Rect> selection;
        std::optional<QRect> bar;
        std::optional<QRect> toolbar;
        std::optional<int> handle;
        bool moving = false;
        bool drawing = false;
        bool drawCompleted = false;
        bool operator==(const CursorState&) const = default;
    };

    // The frozen display image, and the copy in the painter's fastest format.
    QImage image;
    QImage paintImage;
    bool loading = false;
    bool loadingHelp = false;
    std::optional<TaskHandle<void>> loadingTask;
    std::optional<Performance::Token> overlayTimer;
    SelectionFrameGate frameGate;
    bool wantsImage = false;

    SelectionBadgeView* sizeBadge = nullptr;
    SelectionBadgeView* helpBadge = nullptr;
    SelectionHoverLabel* hoverLabel = nullptr;
    SelectionLoupeView* loupe = nullptr;
    CaptureToolbar* toolbar = nullptr;
    SelectionLayers layers;
    std::optional<CursorState> cursorState;

    bool userSelection = false;
    // The selection click sounds on the first press only.
    bool selectionFeedbackPlayed = false;
    std::optional<Point> pendingPoint; // global
    std::optional<Point> presetPointer;
    bool windowSelectionFromKeyboard = false;
    std::optional<FinishTarget> pendingFinishTarget;
    bool active = true;
    bool windowsReady = false;
    std::vector<int> pendingWindowDirections;

    Rect displayFrame;
    double displayScale = 1;
    PixelSize displayPixelSize;
    std::optional<ClipRecordingDisplaySnapshot> clipDisplaySnapshot;
    bool excludesWindowShadow = false;
    CaptureMode mode = CaptureMode::region;
    std::vector<SelectionWindow> windows;
    double primaryHeight = 0;

    bool toolbarPrepared = false;
    bool clipsAllowed = false;
    bool regionOnly = false;
    bool chromePresented = false;
    bool helpExpanded = false;
    bool chromeVisible = true;
    bool isClip = false;

    // The capture palette driving this overlay; none for the plain overlay.
    QPointer<CapturePaletteController> palette;
    QPointer<CapturePaletteBar> paletteBar;
    std::optional<CapturePalette::Mode> paletteMode;
    // The palette screen's visible frame, in the view's space.
    std::optional<Rect> paletteVisibleFrame;
    // A press on the editable palette region: where, the region then, and the handle dragged
    // (none: the whole region moves).
    std::optional<Point> editingStart;
    std::optional<Rect> editingRect;
    std::optional<int> editingHandle;
    // The palette region before a press that may draw a replacement.
    std::optional<Rect> priorPaletteSelection;
    // A new region was just drawn over a palette: an arrow until the pointer moves.
    bool outsideDrawCompleted = false;
    // The palette's target went out; a second confirmation is ignored.
    bool paletteCommitted = false;
    // A key is on its way to the focused palette control.
    bool forwardingKey = false;

    Callbacks callbacks;
    std::optional<SelectionRegionPreset> regionPreset;
    std::function<PixelSize(const SelectionWindow&)> windowOutputSize;

    SelectionGesture gesture;
    std::optional<Point> loupePoint;
    std::optional<bool> loupeEnabledOverride;
    bool spaceHeld = false;
    bool pointerSelection = false;
    std::optional<Rect> selection;
    std::optional<SelectionWindow> hovered;
    std::map<std::uint32_t, PixelSize> windowOutputSizes;
    QString accessibilityValue;
    // Where hover labels may go (view widget space) when a self-check fixes it.
    std::optional<QRectF> hoverVisibleArea;

    Environment environment;
    SelectionAppearance appearance;
    std::unique_ptr<Clock> ownClock;
    Clock* clock = nullptr;
    std::function<void(const SelectionCursor&)> setSelectionCursor;
    std::optional<SelectionCursor> shownCursor;
    // The loading-help delay ends with the view.
    TaskScope tasks{MainExecutor::shared()};
};

} // namespace vistrel
