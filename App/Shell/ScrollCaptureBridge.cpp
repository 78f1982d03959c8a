#include "App/Shell/ScrollCaptureBridge.h"

#include "App/ScrollCapture/ScrollCaptureController.h"
#include "App/Shot/ShotScreens.h"
#include "Platform/Session/SystemSessionEvents.h"
#include "VistrelKit/Runtime/Cancellation.h"

namespace vistrel {

ScrollCaptureBridge::ScrollCaptureBridge() = default;

// The controller goes before the events it watches.
ScrollCaptureBridge::~ScrollCaptureBridge() {
    m_controller.reset();
}

bool ScrollCaptureBridge::isBusy() const {
    return m_controller && m_controller->isBusy();
}

bool ScrollCaptureBridge::start(ScrollCaptureRequest request) {
    if (!m_controller)
        makeController();
    return m_controller->start(std::move(request),
                               ScrollCaptureController::Presentation::progressBar);
}

void ScrollCaptureBridge::cancel() {
    if (m_controller)
        m_controller->cancel({.notify = false, .includingFinish = true});
}

void ScrollCaptureBridge::makeController() {
    m_sessionEvents = std::make_unique<SystemSessionEvents>();
    m_controller = std::make_unique<ScrollCaptureController>(*m_sessionEvents);
    // The callbacks are read when an outcome arrives, so the shell may set them at any time.
    m_controller->onComplete = [this](ImageAsset::Pointer asset, QString title, Rect frame) {
        if (!onComplete)
            throw CancellationError();
        return onComplete(std::move(asset), std::move(title), ShotScreens::space().toQt(frame));
    };
    m_controller->onError = [this](const CaptureError& error) {
        if (onError)
            onError(error.description());
    };
    m_controller->onCancel = [this] {
        if (onCancel)
            onCancel();
    };
}

} // namespace vistrel
