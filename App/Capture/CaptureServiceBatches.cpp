// Captures without an overlay: the wait of a delay with its countdown, all displays at once,
// and the previously confirmed region again.

#include "App/Capture/CaptureService.h"
#include "VistrelKit/Localisation/L10n.h"

#include <cmath>

namespace vistrel {

namespace {

// The time after a tick must be later than before it, and by no more than two ticks' worth: a
// larger step means the machine was suspended, a smaller one that the clock is not usable.
constexpr double largestTick = 2.0;

} // namespace

Task<bool> CaptureService::waitForDelay(int seconds, QUuid token,
                                        std::vector<DisplaySnapshot> displays) {
    if (!CaptureService::isValidDelay(seconds))
        throw CaptureError(ImageFailure::invalidSize);
    if (!isCurrent(token, displays))
        co_return false;
    if (seconds == 0)
        co_return true;
    const QPointer<CaptureService> self(this);
    m_countdownOwner = token;
    const auto interrupted = [&] {
        if (m_working) {
            cancel(Notify::no);
            if (onInterrupted)
                onInterrupted();
        }
        stopCountdown(token);
        return false;
    };
    const double start = m_delayNow();
    const double deadline = start + seconds;
    if (!std::isfinite(start) || !std::isfinite(deadline))
        co_return interrupted();
    double previous = start;
    std::optional<int> published;
    while (true) {
        if (!isCurrent(token, displays)) {
            stopCountdown(token);
            co_return false;
        }
        const double now = m_delayNow();
        if (!std::isfinite(now) || now < previous)
            co_return interrupted();
        const double remaining = deadline - now;
        if (remaining <= 0) {
            stopCountdown(token);
            co_return true;
        }
        const int whole = int(std::ceil(remaining));
        if (!published || *published != whole) {
            published = whole;
            if (onCountdownChanged)
                onCountdownChanged(whole);
        }
        previous = now;
        if (!self)
            co_return false;
        if (!isCurrent(token, displays)) {
            stopCountdown(token);
            co_return false;
        }
        try {
            co_await m_delaySleep();
        } catch (...) {
            if (self)
                stopCountdown(token);
            throw;
        }
        if (!self)
            co_return false;
        if (!isCurrent(token, displays)) {
            stopCountdown(token);
            co_return false;
        }
        const double wake = m_delayNow();
        if (!std::isfinite(wake) || !(wake > previous) || wake - previous > largestTick)
            co_return interrupted();
        previous = wake;
    }
}

void CaptureService::stopCountdown(std::optional<QUuid> owner) {
    if (!m_countdownOwner)
        return;
    if (owner && *owner != *m_countdownOwner)
        return;
    m_countdownOwner.reset();
    if (onCountdownChanged)
        onCountdownChanged(std::nullopt);
}

void CaptureService::captureAllDisplays(int delaySeconds) {
    if (m_working)
        return;
    if (!CaptureService::isValidDelay(delaySeconds)) {
        if (onError)
            onError(CaptureError(ImageFailure::invalidSize));
        return;
    }
    const Point pointer = m_screenCapture->pointerLocation();
    const std::vector<DisplaySnapshot> displays = displaySnapshots();
    std::optional<std::uint32_t> preferred;
    for (const DisplaySnapshot& display : displays)
        if (display.frame.contains(pointer)) {
            preferred = display.id;
            break;
        }
    if (!preferred && !displays.empty())
        preferred = displays.front().id;
    const QString title = captureTitle();
    m_selectingClip = false;
    m_working = true;
    const QUuid token = QUuid::createUuid();
    m_generation = token;
    m_batchProgress = BatchProgress{token, displays, {}, {}};
    Performance::event("CaptureRequested");
    m_preflightTask = m_tasks.spawn(runBatch(token, displays, delaySeconds, title, preferred));
}

Task<void> CaptureService::runBatch(QUuid token, std::vector<DisplaySnapshot> displays,
                                    int delaySeconds, QString title,
                                    std::optional<std::uint32_t> preferred) {
    const QPointer<CaptureService> self(this);
    const auto clear = [&] {
        if (self && m_generation == token)
            m_preflightTask.reset();
    };
    if (!isCurrent(token, displays))
        co_return clear();
    std::vector<DisplayAcquisition> acquisitions;
    try {
        if (displays.empty())
            throw CaptureError(DisplayCaptureError::unavailable);
        const bool waited = co_await waitForDelay(delaySeconds, token, displays);
        if (!self || !waited || !isCurrent(token, displays))
            co_return clear();
        const std::function<Task<std::vector<DisplayAcquisition>>()> sources = [this, displays] {
            return fullDisplayAcquisitions(displays);
        };
        acquisitions = co_await runAcquisition(token, sources);
    } catch (...) {
        if (self && isCurrent(token, displays))
            failCurrent(std::current_exception(), token);
        co_return clear();
    }
    if (!self || !isCurrent(token, displays))
        co_return clear();

    std::vector<DisplayCapture> captures;
    std::vector<DisplayFailure> failures;
    for (const DisplaySnapshot& display : displays) {
        if (!isCurrent(token, displays))
            co_return clear();
        std::optional<CaptureError> failure;
        try {
            const auto acquisition =
                std::find_if(acquisitions.begin(), acquisitions.end(),
                             [&](const DisplayAcquisition& a) { return a.id == display.id; });
            if (acquisition == acquisitions.end())
                throw CaptureError(DisplayCaptureError::unavailable);
            const std::optional<PixelSize> size = display.pixelSize();
            if (!size)
                throw CaptureError(ImageFailure::invalidSize);
            const QImage image = co_await runAcquisition<QImage>(token, acquisition->acquire);
            if (!self || !isCurrent(token, displays))
                co_return clear();
            if (image.width() != size->width || image.height() != size->height)
                throw CaptureError(ImageFailure::invalidSize);
            const ImageAsset::Pointer asset = co_await prepareCapture(image, token);
            if (!self || !isCurrent(token, displays))
                co_return clear();
            captures.push_back({display.id, asset, title, display.frame, display.id == preferred});
        } catch (const CancellationError&) {
            if (!self || !isCurrent(token, displays))
                co_return clear();
            failure = CaptureError(DisplayCaptureError::unavailable);
        } catch (...) {
            failure = CaptureError::from(std::current_exception());
        }
        if (failure) {
            if (!self || !isCurrent(token, displays))
                co_return clear();
            failures.push_back({display.id, *failure});
        }
        m_batchProgress = BatchProgress{token, displays, captures, failures};
    }
    if (!isCurrent(token, displays))
        co_return clear();
    m_batchProgress.reset();
    clear();
    finishSession();
    if (!captures.empty())
        Performance::event("SourceReady");
    if (onFullDisplayCapture) {
        onFullDisplayCapture(captures, failures);
        co_return;
    }
    for (const DisplayCapture& capture : captures)
        if (onCapture)
            onCapture(capture.asset, capture.title, capture.frame);
    if (!failures.empty() && onError)
        onError(failures.front().error);
}

void CaptureService::capturePreviousRegion(int delaySeconds) {
    if (m_working)
        return;
    if (!CaptureService::isValidDelay(delaySeconds)) {
        if (onError)
            onError(CaptureError(ImageFailure::invalidSize));
        return;
    }
    const std::vector<DisplaySnapshot> displays = displaySnapshots();
    std::optional<SelectedSource> candidate;
    for (const DisplaySnapshot& display : displays) {
        const std::optional<PixelSize> size = display.pixelSize();
        if (!size)
            continue;
        std::optional<Rect> rect;
        if (m_lastConfirmedRegion)
            rect = m_lastConfirmedRegion->restoredFrame(display.id, display.frame, *size);
        if (!rect && m_regionStore.enabled && m_regionStore.enabled()) {
            if (const auto stored = CaptureRegionMemory::restored(m_regionStore.load()))
                rect = stored->restoredFrame(display.id, display.frame, *size);
        }
        if (rect) {
            candidate = SelectedSource{display.id, display.frame, *rect, std::nullopt};
            break;
        }
    }
    if (!candidate) {
        if (onError)
            onError(CaptureError(PlatformError(QStringLiteral("Vistrel.Repeat"), 1,
                                               L10n::capturePreviousUnavailable())));
        return;
    }
    const QUuid token = QUuid::createUuid();
    m_generation = token;
    m_working = true;
    m_selectingClip = false;
    m_selectingScroll = false;
    m_selectingDisplay = false;
    m_requestedWindowOptions = {};
    m_completionTask =
        m_tasks.spawn(finishSelected(*candidate, QImage(), delaySeconds, displays, token));
}

} // namespace vistrel
