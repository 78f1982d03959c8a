// The scrolling capture's hand-off: a confirmed area starts the capture, its stitched image
// becomes a stored shot.

#include "App/Shell/AppDelegate.h"

#include "App/Sound/ProductFeedback.h"

#include "VistrelKit/Runtime/Cancellation.h"

namespace vistrel {

void AppDelegate::wireScrollCapture() {
    if (!m_scrollCapture)
        return;
    QPointer<AppDelegate> self(this);
    m_scrollCapture->onComplete = [self](ImageAsset::Pointer asset, QString title, QRectF frame) {
        return presentScrollCapture(self, std::move(asset), std::move(title), frame);
    };
    m_scrollCapture->onError = [self](QString description) {
        if (self)
            self->showCaptureError({std::move(description), false});
    };
    m_scrollCapture->onCancel = [self] {
        if (self)
            self->m_workspace->returnToPriorApp();
    };
    m_capture->callbacks.onScrollTarget = [self](ScrollCaptureRequest request) {
        if (self)
            self->onScrollTarget(std::move(request));
    };
}

void AppDelegate::onScrollTarget(ScrollCaptureRequest request) {
    if (m_terminating)
        return;
    // The application being scrolled gets the focus back; the bar never takes it.
    m_workspace->returnToPriorApp();
    (void)m_scrollCapture->start(std::move(request));
}

// Stored first, then shown: a quit that has begun refuses, and the capture ends cancelled.
Task<void> AppDelegate::presentScrollCapture(QPointer<AppDelegate> self, ImageAsset::Pointer asset,
                                             QString title, QRectF frame) {
    if (!self || self->m_terminating)
        throw CancellationError();
    const std::shared_ptr<ShellShotWorkspace> workspace = self->m_workspace;
    co_await workspace->presentDurable(
        std::make_unique<DocumentSession>(std::move(asset), std::move(title)), frame.center());
    if (!self)
        co_return;
    ProductFeedback::raise(ProductFeedback::Event::captureCompleted);
    self->copyActiveShotWhenAutomatic();
}

} // namespace vistrel
