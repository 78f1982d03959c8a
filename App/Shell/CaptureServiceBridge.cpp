#include "App/Shell/CaptureServiceBridge.h"

#include "App/Capture/CaptureAuthorization.h"
#include "App/Capture/CaptureService.h"
#include "App/Palette/CapturePaletteController.h"
#include "App/Shell/ShellCapturePalette.h"
#include "App/Shot/ShotScreens.h"

namespace vistrel {

namespace {

CaptureMode captureMode(ShellCaptureService::Mode mode) {
    switch (mode) {
    case ShellCaptureService::Mode::region:
        return CaptureMode::region;
    case ShellCaptureService::Mode::window:
        return CaptureMode::window;
    case ShellCaptureService::Mode::display:
        return CaptureMode::display;
    }
    return CaptureMode::region;
}

ShellCaptureService::Failure shellFailure(const CaptureError& error) {
    return {error.description(), CaptureAuthorization::isPermissionDenied(error)};
}

} // namespace

CaptureServiceBridge::CaptureServiceBridge(std::unique_ptr<CaptureService> service)
    : m_service(std::move(service)) {
    forwardOutcomes();
}

CaptureServiceBridge::~CaptureServiceBridge() = default;

bool CaptureServiceBridge::isWorking() const {
    return m_service->isWorking();
}

void CaptureServiceBridge::start(const Request& request) {
    forwardTargets();
    if (request.previousRegion) {
        m_service->capturePreviousRegion(request.delaySeconds);
        return;
    }
    CaptureService::Request session;
    session.mode = captureMode(request.mode);
    session.forClip = request.forClip;
    session.forScroll = request.forScroll;
    session.delaySeconds = request.delaySeconds;
    session.regionPreset = request.regionPreset;
    session.allowsIntentSwitch = request.allowsIntentSwitch;
    session.presentUI = request.presentUI;
    session.palette = request.palette ? request.palette->controller() : nullptr;
    m_service->start(session);
}

void CaptureServiceBridge::captureAllDisplays(int delaySeconds) {
    m_service->captureAllDisplays(delaySeconds);
}

void CaptureServiceBridge::cancel(bool notify) {
    m_service->cancel(notify ? CaptureService::Notify::yes : CaptureService::Notify::no);
}

// An overlay offers a recording or a scrolling capture only to a shell that takes its target;
// the targets stay in the capture's own space, as the recorder and the scrolling capture use
// them.
void CaptureServiceBridge::forwardTargets() {
    m_service->onClipTarget = nullptr;
    if (callbacks.onClipTarget)
        m_service->onClipTarget = [this](const ClipCaptureTarget& target) {
            if (callbacks.onClipTarget)
                callbacks.onClipTarget(target);
        };
    m_service->onScrollTarget = nullptr;
    if (callbacks.onScrollTarget)
        m_service->onScrollTarget = [this](const ScrollCaptureRequest& request) {
            if (callbacks.onScrollTarget)
                callbacks.onScrollTarget(request);
        };
}

// The callbacks are read when an outcome arrives, so the shell may set them at any time.
void CaptureServiceBridge::forwardOutcomes() {
    m_service->onCapture = [this](ImageAsset::Pointer asset, const QString& title,
                                  const Rect& frame) {
        if (callbacks.onCapture)
            callbacks.onCapture(std::move(asset), title, ShotScreens::space().toQt(frame));
    };
    m_service->onFullDisplayCapture =
        [this](const std::vector<CaptureService::DisplayCapture>& done,
               const std::vector<CaptureService::DisplayFailure>& failed) {
            if (!callbacks.onFullDisplayCapture)
                return;
            const ScreenSpace space = ShotScreens::space();
            std::vector<DisplayCapture> captures;
            for (const auto& capture : done)
                captures.push_back({capture.displayID, capture.asset, capture.title,
                                    space.toQt(capture.frame), capture.isPreferred});
            std::vector<DisplayFailure> failures;
            for (const auto& failure : failed)
                failures.push_back({failure.displayID, shellFailure(failure.error)});
            callbacks.onFullDisplayCapture(std::move(captures), std::move(failures));
        };
    m_service->onCountdownChanged = [this](std::optional<int> seconds) {
        if (callbacks.onCountdownChanged)
            callbacks.onCountdownChanged(seconds);
    };
    m_service->onError = [this](const CaptureError& error) {
        if (callbacks.onError)
            callbacks.onError(shellFailure(error));
    };
    m_service->onCancel = [this] {
        if (callbacks.onCancel)
            callbacks.onCancel();
    };
    m_service->onInterrupted = [this] {
        if (callbacks.onInterrupted)
            callbacks.onInterrupted();
    };
}

} // namespace vistrel
