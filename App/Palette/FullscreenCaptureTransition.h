#pragma once

#include "App/Kit/Motion/PresentationLayerView.h"
#include "VistrelKit/Foundation/Rect.h"

#include <QImage>
#include <QPointer>

#include <functional>

namespace vistrel {

// The two effects round the capture of a whole display: a white veil that flashes over the
// display, and the shrink of the captured image from the whole display into the new shot
// window's landing frame, its frame decoration following. Both play in informing windows over
// the display. Without a compositing manager a translucent window would show black, so the
// flash is left out and the shrink lands at once.
class FullscreenCaptureTransition final {
public:
    static constexpr double flashDuration = 0.22;
    static constexpr double shrinkDuration = 0.42;

    struct Environment {
        // Production: the layers' media time.
        PresentationLayer::Clock clock;
        // Production: whether a compositing manager runs.
        std::function<bool()> compositing;
    };

    // `display` in global screen points, y up. Returns at once; the veil removes itself.
    static void flash(const Rect& display, Environment environment = {});

    explicit FullscreenCaptureTransition(Environment environment = {});
    ~FullscreenCaptureTransition();

    // Shrinks `image` from `display` to `compact` (global screen points, y up); `landed` runs
    // exactly once, on the main thread, when the shrink ends or is ended: the shot window shows
    // itself in it, before the panel goes. Where nothing may move, it has run when this returns.
    void play(const QImage& image, const Rect& display, const Rect& compact, bool dark,
              std::function<void()> landed);
    // Ends the transition now. Idempotent.
    void finish();

    QWidget* panel() const { return m_panel; }
    PresentationLayerView* view() const { return m_view; }

private:
    Environment m_environment;
    QPointer<QWidget> m_panel;
    QPointer<PresentationLayerView> m_view;
    std::function<void()> m_completion;
    bool m_finished = false;
    QMetaObject::Connection m_accessibility;
};

} // namespace vistrel
