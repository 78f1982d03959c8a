#include "App/Shot/ShotCapturePresentation.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Palette/CaptureArrivalEffect.h"
#include "App/Palette/FullscreenCaptureTransition.h"
#include "App/Shot/ShotFrameView.h"
#include "App/Shot/ShotImageView.h"

#include <QWindow>

namespace vistrel {

ShotCapturePresentation::ShotCapturePresentation(QWidget* panel, ShotImageView* imageView,
                                                 ShotFrameView* frameView)
    : m_panel(panel)
    , m_arrival(new CaptureArrivalEffect(panel)) {
    m_arrival->imageLayer = &imageView->liftLayer();
    const QPointer<ShotFrameView> frame(frameView);
    m_arrival->frameArrival = [frame](std::string_view style) {
        if (frame) {
            ShotFrameLayer& decoration = frame->decoration();
            decoration.animateArrival(style, false, decoration.now());
        }
    };
    m_arrival->frameArrivalEnded = [frame] {
        if (frame)
            frame->decoration().finishArrival();
    };
    m_arrival->onVisibilityChange = [this] {
        if (onVisibilityChange)
            onVisibilityChange();
    };
    m_arrival->raise();
}

ShotCapturePresentation::~ShotCapturePresentation() {
    // A window that goes lands nowhere.
    m_orderFront = nullptr;
    m_shrink.reset();
}

CaptureArrivalEffect* ShotCapturePresentation::arrival() const {
    return m_arrival;
}

void ShotCapturePresentation::setImageGeometry(const QRect& geometry) {
    if (!m_arrival)
        return;
    if (m_arrival->geometry() != geometry)
        m_arrival->setGeometry(geometry);
    m_arrival->raise();
}

void ShotCapturePresentation::begin(std::optional<Rect> display) {
    m_display = display;
    if (m_arrival)
        m_arrival->beginCapturePresentation();
}

void ShotCapturePresentation::show(const std::function<QImage()>& image, const Rect& landing,
                                   const std::function<void()>& orderFront) {
    const QImage picture = m_display ? image() : QImage();
    if (picture.isNull()) {
        m_display.reset();
        orderFront();
        return;
    }
    const Rect display = *std::exchange(m_display, std::nullopt);
    m_shrinking = true;
    m_orderFront = orderFront;
    m_shrink = std::make_unique<FullscreenCaptureTransition>();
    m_shrink->play(picture, display, landing, ChromeEnvironment::shared().isDark(), [this] {
        m_shrinking = false;
        if (const std::function<void()> land = std::exchange(m_orderFront, nullptr))
            land();
    });
}

void ShotCapturePresentation::update(bool previewReady) {
    if (isShrinking() || !m_arrival)
        return;
    const QWindow* window = m_panel ? m_panel->windowHandle() : nullptr;
    const bool onScreen = m_panel && m_panel->isVisible() && window && window->isExposed();
    const AccessibilityDisplayOptions options = ChromeEnvironment::shared().options();
    m_arrival->play(previewReady, onScreen, options.reduceMotion, options.reduceTransparency);
}

void ShotCapturePresentation::end() {
    m_display.reset();
    if (m_shrink)
        m_shrink->finish();
    if (m_arrival)
        m_arrival->stop();
}

} // namespace vistrel
