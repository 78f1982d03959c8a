#pragma once

#include "VistrelKit/Foundation/Rect.h"

#include <QImage>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

class CaptureArrivalEffect;
class FullscreenCaptureTransition;
class ShotFrameView;
class ShotImageView;

// How a new capture comes onto the screen in its shot window: a shot of a whole display first
// shrinks from the display into its window, then the window greets the capture with the arrival
// effect over its image. The effect's view lies over the image's resting rectangle; main thread
// only.
class ShotCapturePresentation final {
public:
    ShotCapturePresentation(QWidget* panel, ShotImageView* imageView, ShotFrameView* frameView);
    ~ShotCapturePresentation();

    // The image's resting rectangle in the panel; the effect follows it.
    void setImageGeometry(const QRect& geometry);
    // A capture is presented: the window has its size, the effect may play within 0.6 s.
    // `display` (global screen points, y up) is the captured display of a display shot.
    void begin(std::optional<Rect> display);

    // Shows the window through `orderFront`: a display shot first shrinks into `landing`
    // (global screen points, y up) and orders it front as it lands.
    void show(const std::function<QImage()>& image, const Rect& landing,
              const std::function<void()>& orderFront);
    // The window is waiting for its shrink to land.
    bool isShrinking() const { return m_shrinking; }
    // The window's state changed: plays the arrival once everything is ready.
    void update(bool previewReady);
    // The window closes or hides: every effect ends now in its finished state.
    void end();

    CaptureArrivalEffect* arrival() const;
    FullscreenCaptureTransition* shrink() const { return m_shrink.get(); }

    // Called after every visibility change of the window.
    std::function<void()> onVisibilityChange;

private:
    QPointer<QWidget> m_panel;
    QPointer<CaptureArrivalEffect> m_arrival;
    std::optional<Rect> m_display;
    std::unique_ptr<FullscreenCaptureTransition> m_shrink;
    bool m_shrinking = false;
    std::function<void()> m_orderFront;
};

} // namespace vistrel
