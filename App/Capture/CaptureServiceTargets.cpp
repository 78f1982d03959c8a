// Finishing a selection made for a recording or a scrolling capture: the target handed to the
// recorder, or the area with its frame source handed to the scrolling capture.

#include "App/Capture/CaptureService.h"

#include <unistd.h>

namespace vistrel {

namespace {

// Beyond this a scrolling capture's frames no longer fit its stitching budget.
constexpr double maximumScrollPixels = 16'000'000;

int recorderDelay(int seconds) {
    return seconds == 10 || seconds == 5 ? seconds : 0;
}

std::vector<std::int32_t> ownProcesses(const ShareableContent& content) {
    std::vector<std::int32_t> own;
    for (const ShareableApplication& application : content.applications)
        if (application.processID == std::int32_t(getpid()))
            own.push_back(application.processID);
    return own;
}

} // namespace

std::optional<ClipRecordingDisplaySnapshot>
CaptureService::clipDisplaySnapshot(const ScreenDisplay& screen, const ShareableContent& content) {
    const auto display =
        std::find_if(content.displays.begin(), content.displays.end(),
                     [&](const ShareableDisplay& d) { return d.displayID == screen.displayID; });
    if (display == content.displays.end())
        return std::nullopt;
    return ClipRecordingDisplaySnapshot{
        screen.displayID,           screen.frame,   screen.scale,
        screen.physicalPixelSize(), display->frame, PixelSize{display->width, display->height}};
}

Task<void>
CaptureService::handOutClipTarget(Rect rect, std::optional<ShareableWindow> window,
                                  ScreenDisplay screen, QUuid token, int selectionDelaySeconds,
                                  std::optional<ClipRecordingDisplaySnapshot> displaySnapshot,
                                  PixelSize displayPixelSize) {
    const QPointer<CaptureService> self(this);
    if (!onClipTarget)
        throw CaptureError(ClipFailure::unreadable);
    ClipCaptureTarget target;
    target.displayID = screen.displayID;
    target.screenFrame = screen.frame;
    target.delaySeconds = recorderDelay(selectionDelaySeconds);
    if (window) {
        const std::optional<ShareableApplication>& owner = window->owningApplication;
        if (!owner || owner->processID < 1 || owner->processID == std::int32_t(getpid()) ||
            !window->isOnScreen)
            throw CaptureError(ClipFailure::interrupted);
        const ContentFilter filter = ContentFilter::window(*window);
        target.pixelSize = clipOutputSize(windowOutputSize(filter));
        target.sourceRect = filter.contentRect();
        // Window frames are global screen points already, y upward.
        target.center = {rect.midX(), rect.midY()};
        target.windowID = window->windowID;
        target.windowOwnerPID = owner->processID;
        target.displaySnapshot = displaySnapshot;
    } else {
        if (displaySnapshot) {
            if (displaySnapshot->id != screen.displayID)
                throw CaptureError(ClipFailure::interrupted);
        } else {
            const ShareableContent content = co_await selectionContent(token);
            if (!self || !isSimplyCurrent(token))
                co_return;
            const std::vector<DisplaySnapshot> displays = displaySnapshots();
            const bool unchanged =
                std::any_of(displays.begin(), displays.end(), [&](const DisplaySnapshot& d) {
                    return d.id == screen.displayID && d.frame == screen.frame &&
                           d.pixelSize() == displayPixelSize;
                });
            displaySnapshot = clipDisplaySnapshot(screen, content);
            if (!unchanged || !displaySnapshot)
                throw CaptureError(ClipFailure::interrupted);
        }
        const auto pixels = DisplayGeometry::pixels(rect, screen.frame, displayPixelSize);
        if (!pixels)
            throw CaptureError(ImageFailure::invalidSize);
        target.pixelSize =
            clipOutputSize({std::int64_t(pixels->width), std::int64_t(pixels->height)});
        target.sourceRect = Rect(rect.minX() - screen.frame.minX(),
                                 screen.frame.maxY() - rect.maxY(), rect.width(), rect.height());
        target.center = {rect.midX(), rect.midY()};
        target.displaySnapshot = displaySnapshot;
    }
    finishSession();
    onClipTarget(target);
}

Task<void> CaptureService::handOutScrollTarget(Rect rect, std::optional<ShareableWindow> window,
                                               ScreenDisplay screen, QImage frozenImage,
                                               QUuid token, int selectionDelaySeconds) {
    const QPointer<CaptureService> self(this);
    if (frozenImage.isNull())
        throw CaptureError(ImageFailure::unreadable);
    const std::vector<DisplaySnapshot> displays = displaySnapshots();
    const bool waited = co_await waitForDelay(selectionDelaySeconds, token, displays);
    if (!self || !waited)
        co_return;

    const PixelSize imageSize{frozenImage.width(), frozenImage.height()};
    const auto pixels =
        window ? std::nullopt : DisplayGeometry::pixels(rect, screen.frame, imageSize);
    const auto presentation =
        pixels ? DisplayGeometry::screenRect(*pixels, screen.frame, imageSize) : std::nullopt;
    if (!presentation)
        throw CaptureError(ScrollCaptureFailure::invalidFrame);
    const auto snapshot =
        std::find_if(displays.begin(), displays.end(),
                     [&](const DisplaySnapshot& d) { return d.id == screen.displayID; });
    if (snapshot == displays.end() || snapshot->frame != screen.frame ||
        pixels->width * pixels->height > maximumScrollPixels)
        throw CaptureError(ScrollCaptureFailure::resourceLimit);
    const DisplaySnapshot display = *snapshot;

    const ShareableContent content =
        co_await runAcquisition<ShareableContent>(token, m_contentProvider);
    if (!self || !isCurrent(token, displays))
        co_return;
    const auto shareable =
        std::find_if(content.displays.begin(), content.displays.end(),
                     [&](const ShareableDisplay& d) { return d.displayID == display.id; });
    if (shareable == content.displays.end())
        throw CaptureError(ScrollCaptureFailure::sourceChanged);
    const ContentFilter filter = ContentFilter::display(*shareable, ownProcesses(content));
    StreamConfiguration configuration;
    configuration.width = int(pixels->width);
    configuration.height = int(pixels->height);
    configuration.sourceRect = Rect(presentation->minX() - display.frame.minX(),
                                    display.frame.maxY() - presentation->maxY(),
                                    presentation->width(), presentation->height());
    configuration.colorSpaceName = ColorSpaceName::sRGB;

    const auto identity = ScrollFrameIdentity::make(QStringLiteral("display:%1").arg(display.id),
                                                    *pixels, display.scale, display.colorSpaceName);
    if (!identity)
        throw CaptureError(identity.error());
    ScrollCaptureRequest request{*identity, *presentation, captureTitle(), {}};
    request.acquire = [self, filter, configuration, displays] {
        return scrollFrame(self, filter, configuration, displays);
    };
    if (!isCurrent(token, displays))
        co_return;
    finishSession();
    if (onScrollTarget)
        onScrollTarget(request);
}

// Every frame of a scrolling capture comes from the displays the area was chosen on.
Task<QImage> CaptureService::scrollFrame(QPointer<CaptureService> service, ContentFilter filter,
                                         StreamConfiguration configuration,
                                         std::vector<DisplaySnapshot> displays) {
    if (!service || service->displaySnapshots() != displays)
        throw CaptureError(ScrollCaptureFailure::sourceChanged);
    checkCancellation();
    QImage image = co_await service->captureDisplay(filter, configuration);
    checkCancellation();
    if (!service || service->displaySnapshots() != displays)
        throw CaptureError(ScrollCaptureFailure::sourceChanged);
    co_return image;
}

} // namespace vistrel
