// Finishing a confirmed selection: the image from the frozen or fresh pixels of a display or
// from a window, its asset, and the one outcome of the session.

#include "App/Capture/CaptureService.h"
#include "App/Capture/WindowCaptureSettings.h"
#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

namespace {

bool isWithinWindowLimits(PixelSize size) {
    return size.width >= 1 && size.width <= CaptureService::maximumSide && size.height >= 1 &&
           size.height <= CaptureService::maximumSide &&
           size.width * size.height <= CaptureService::maximumPixels;
}

QRect wholePixels(const PixelRect& pixels) {
    return QRect(int(pixels.x), int(pixels.y), int(pixels.width), int(pixels.height));
}

} // namespace

// The region of a display image, with the frame on screen that its whole pixels cover.
static std::optional<std::pair<QImage, Rect>> croppedRegion(const QImage& image, const Rect& rect,
                                                            const Rect& displayFrame) {
    const PixelSize size{image.width(), image.height()};
    const auto pixels = DisplayGeometry::pixels(rect, displayFrame, size);
    if (!pixels)
        return std::nullopt;
    const QImage cropped = image.copy(wholePixels(*pixels));
    const auto frame = DisplayGeometry::screenRect(*pixels, displayFrame, size);
    if (cropped.isNull() || !frame)
        return std::nullopt;
    return std::pair{cropped, *frame};
}

Task<void> CaptureService::finishSelected(SelectedSource source, QImage frozenImage,
                                          int delaySeconds, std::vector<DisplaySnapshot> displays,
                                          QUuid token) {
    const QPointer<CaptureService> self(this);
    const auto clear = [&] {
        if (self && m_generation == token)
            m_completionTask.reset();
    };
    if (!isCurrent(token, displays))
        co_return clear();
    try {
        const auto snapshot =
            std::find_if(displays.begin(), displays.end(),
                         [&](const DisplaySnapshot& d) { return d.id == source.displayID; });
        if (snapshot == displays.end() || snapshot->frame != source.frame)
            throw CaptureError(DisplayCaptureError::unavailable);
        const DisplaySnapshot display = *snapshot;
        const bool waited = co_await waitForDelay(delaySeconds, token, displays);
        if (!self || !waited || !isCurrent(token, displays))
            co_return clear();

        std::optional<ProducedImage> produced;
        if (source.window) {
            produced = co_await windowByIdentity(*source.window, displays, token);
        } else {
            const Rect rect = source.rect;
            const Rect frame = source.frame.standardized();
            if (!(rect.width() > 0) || !(rect.height() > 0) || rect.minX() < frame.minX() ||
                rect.maxX() > frame.maxX() || rect.minY() < frame.minY() ||
                rect.maxY() > frame.maxY())
                throw CaptureError(ImageFailure::invalidSize);
            if (delaySeconds == 0 && !frozenImage.isNull())
                produced = verifiedRegion(frozenImage, source, display);
            else
                produced = co_await freshRegion(source, display, displays, token);
        }
        if (!self || !produced)
            co_return clear();
        const ImageAsset::Pointer asset = co_await prepareCapture(produced->image, token);
        if (!self || !isCurrent(token, displays))
            co_return clear();
        clear();
        handOff(asset, produced->title, produced->frame, display.id);
    } catch (...) {
        if (self && isCurrent(token, displays))
            failCurrent(std::current_exception(), token);
    }
    co_return clear();
}

CaptureService::ProducedImage CaptureService::verifiedRegion(const QImage& image,
                                                             const SelectedSource& source,
                                                             const DisplaySnapshot& display) {
    const auto size = display.pixelSize();
    if (!size || size->width != image.width() || size->height != image.height())
        throw CaptureError(ImageFailure::invalidSize);
    const auto region = croppedRegion(image, source.rect, source.frame);
    if (!region)
        throw CaptureError(ImageFailure::invalidSize);
    return {region->first, captureTitle(), region->second};
}

Task<std::optional<CaptureService::ProducedImage>>
CaptureService::freshRegion(SelectedSource source, DisplaySnapshot display,
                            std::vector<DisplaySnapshot> displays, QUuid token) {
    const QPointer<CaptureService> self(this);
    const std::function<Task<std::vector<DisplayAcquisition>>()> sources = [this, displays] {
        return fullDisplayAcquisitions(displays);
    };
    const std::vector<DisplayAcquisition> acquisitions = co_await runAcquisition(token, sources);
    if (!self || !isCurrent(token, displays))
        co_return std::nullopt;
    const auto acquisition =
        std::find_if(acquisitions.begin(), acquisitions.end(),
                     [&](const DisplayAcquisition& a) { return a.id == source.displayID; });
    if (acquisition == acquisitions.end())
        throw CaptureError(DisplayCaptureError::unavailable);
    const QImage image = co_await runAcquisition<QImage>(token, acquisition->acquire);
    if (!self || !isCurrent(token, displays))
        co_return std::nullopt;
    co_return verifiedRegion(image, source, display);
}

Task<std::optional<CaptureService::ProducedImage>>
CaptureService::windowByIdentity(WindowIdentity identity, std::vector<DisplaySnapshot> displays,
                                 QUuid token) {
    const QPointer<CaptureService> self(this);
    const std::function<Task<WindowAcquisition>()> source = [this, identity, displays] {
        return windowAcquisition(identity, displays);
    };
    const WindowAcquisition acquisition = co_await runAcquisition(token, source);
    if (!self || !isCurrent(token, displays))
        co_return std::nullopt;
    if (acquisition.identity != identity)
        throw CaptureError(DisplayCaptureError::windowUnavailable);
    if (!isWithinWindowLimits(acquisition.pixelSize))
        throw CaptureError(ImageFailure::invalidSize);
    const QImage image = co_await runAcquisition<QImage>(token, acquisition.acquire);
    if (!self || !isCurrent(token, displays))
        co_return std::nullopt;
    if (image.width() != acquisition.pixelSize.width ||
        image.height() != acquisition.pixelSize.height)
        throw CaptureError(ImageFailure::invalidSize);
    const WindowCaptureSettings::Prepared prepared = co_await WindowCaptureSettings::prepared(
        image, acquisition.frame, m_requestedWindowOptions);
    co_return ProducedImage{prepared.image, acquisition.title, prepared.frame};
}

Task<void> CaptureService::finish(Rect rect, std::optional<ShareableWindow> window,
                                  ScreenDisplay screen, QImage frozenImage, QUuid token,
                                  int selectionDelaySeconds,
                                  std::optional<ClipRecordingDisplaySnapshot> clipDisplaySnapshot,
                                  PixelSize displayPixelSize) {
    const QPointer<CaptureService> self(this);
    const auto clear = [&] {
        if (self && m_generation == token)
            m_completionTask.reset();
    };
    if (!isSimplyCurrent(token))
        co_return clear();
    try {
        if (m_selectingScroll) {
            co_await handOutScrollTarget(rect, window, screen, frozenImage, token,
                                         selectionDelaySeconds);
            co_return clear();
        }
        if (m_selectingClip) {
            co_await handOutClipTarget(rect, window, screen, token, selectionDelaySeconds,
                                       clipDisplaySnapshot, displayPixelSize);
            co_return clear();
        }
        if (frozenImage.isNull())
            throw CaptureError(ImageFailure::unreadable);
        std::optional<ProducedImage> produced;
        if (window) {
            produced = co_await windowThroughScreen(*window, screen, token);
        } else {
            const auto region = croppedRegion(frozenImage, rect, screen.frame);
            if (!region)
                throw CaptureError(ImageFailure::invalidSize);
            produced = ProducedImage{region->first, captureTitle(), region->second};
        }
        if (!self || !produced || !isSimplyCurrent(token))
            co_return clear();
        const ImageAsset::Pointer asset = co_await prepareCapture(produced->image, token);
        if (!self || !isSimplyCurrent(token))
            co_return clear();
        clear();
        handOff(asset, produced->title, produced->frame, screen.displayID);
    } catch (...) {
        if (self && isSimplyCurrent(token))
            failCurrent(std::current_exception(), token);
    }
    co_return clear();
}

Task<std::optional<CaptureService::ProducedImage>>
CaptureService::windowThroughScreen(ShareableWindow window, ScreenDisplay screen, QUuid token) {
    const QPointer<CaptureService> self(this);
    const ContentFilter filter = ContentFilter::window(window);
    const PixelSize size = windowOutputSize(filter);
    StreamConfiguration configuration;
    configuration.width = int(size.width);
    configuration.height = int(size.height);
    WindowCaptureSettings::configure(configuration, m_requestedWindowOptions);
    configuration.colorSpaceName = screen.colorSpaceName;
    const std::function<Task<QImage>()> screenshot = [this, filter, configuration] {
        return captureDisplay(filter, configuration);
    };
    const QImage image = co_await runAcquisition(token, screenshot);
    if (!self || !isSimplyCurrent(token))
        co_return std::nullopt;
    const QString title = window.title.isEmpty() ? L10n::windowCaptureTitle() : window.title;
    const WindowCaptureSettings::Prepared prepared =
        co_await WindowCaptureSettings::prepared(image, window.frame, m_requestedWindowOptions);
    co_return ProducedImage{prepared.image, title, prepared.frame};
}

void CaptureService::handOff(ImageAsset::Pointer asset, const QString& title, const Rect& frame,
                             std::optional<std::uint32_t> displayID) {
    finishSession();
    Performance::event("SourceReady");
    if (m_selectingDisplay && displayID) {
        Performance::event("SourceReady");
        if (onFullDisplayCapture) {
            onFullDisplayCapture({DisplayCapture{*displayID, asset, title, frame, true}}, {});
            return;
        }
    }
    if (onCapture)
        onCapture(asset, title, frame);
}

void CaptureService::captureSelectedForProbe(const SelectedSource& source,
                                             const QImage& frozenImage, int delaySeconds) {
    if (m_working)
        return;
    if (delaySeconds != 0 && delaySeconds != 5 && delaySeconds != 10) {
        if (onError)
            onError(CaptureError(ImageFailure::invalidSize));
        return;
    }
    const std::vector<DisplaySnapshot> displays = displaySnapshots();
    const QUuid token = QUuid::createUuid();
    m_working = true;
    m_selectingClip = false;
    m_selectingDisplay = false;
    m_generation = token;
    m_completionTask =
        m_tasks.spawn(finishSelected(source, frozenImage, delaySeconds, displays, token));
}

} // namespace vistrel
