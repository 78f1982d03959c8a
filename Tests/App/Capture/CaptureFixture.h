#pragma once

#include "App/Capture/CaptureService.h"
#include "Platform/ScreenCapture/FakeScreenCapture.h"
#include "Platform/Session/SessionEvents.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ManualClock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel::testing {

using namespace std::chrono_literals;

// Every pixel differs from its neighbours, so shifted or scaled crops never compare equal.
inline QImage knownPicture(int width, int height, int seed = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) * 16 + (y >> 8) + seed) & 0xff);
    }
    return image;
}

// The same pixels, whatever the formats and colour spaces the images carry.
inline bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < left.height(); ++y)
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y),
                        std::size_t(left.width()) * 4))
            return false;
    return true;
}

inline ScreenDisplay screenDisplay(std::uint32_t id, const Rect& frame, double scale = 1) {
    ScreenDisplay display;
    display.displayID = id;
    display.name = QStringLiteral("display-%1").arg(id);
    display.frame = frame;
    display.visibleFrame = frame;
    display.scale = scale;
    return display;
}

// A capture service over fakes: a fake screen, a manual clock for delays and deadlines, private
// session events and an in-memory region store; it records every outcome.
class CaptureFixture {
public:
    ManualClock clock;
    SessionEvents events;
    std::shared_ptr<FakeScreenCapture> screen = std::make_shared<FakeScreenCapture>();
    std::optional<std::vector<CaptureService::DisplaySnapshot>> pinnedDisplays;

    // The remembered-region store.
    bool rememberRegion = false;
    std::optional<QByteArray> storedRegion;
    int storeLoads = 0;

    // Overrides of the service's sources; left empty they use the fake screen.
    CaptureService::ContentProvider contentProvider;
    CaptureService::FullDisplayProvider fullDisplayProvider;
    CaptureService::WindowProvider windowProvider;
    std::function<Task<void>()> delaySleep;
    std::function<double()> delayNow;
    int contentCalls = 0;

    std::vector<CaptureError> errors;
    int cancels = 0;
    int interruptions = 0;
    std::vector<std::optional<int>> countdown;
    struct Capture {
        ImageAsset::Pointer asset;
        QString title;
        Rect frame;
    };
    std::vector<Capture> captures;
    struct Batch {
        std::vector<CaptureService::DisplayCapture> captures;
        std::vector<CaptureService::DisplayFailure> failures;
    };
    std::vector<Batch> batches;
    bool recordBatches = false;

    std::unique_ptr<CaptureService> service;

    // Ends what still runs, so that no task outlives the fakes it uses.
    ~CaptureFixture() {
        if (service)
            service->cancel(CaptureService::Notify::no);
        settle();
    }

    void addDisplay(std::uint32_t id, const Rect& frame, double scale, const QImage& image) {
        screen->screenDisplays.push_back(screenDisplay(id, frame, scale));
        screen->content.displays.push_back(
            {id, frame, int(frame.width()), int(frame.height()), scale});
        screen->displayImages[id] = image;
    }

    CaptureService& make() {
        CaptureService::Sources sources;
        sources.sessionEvents = &events;
        sources.screenCapture = screen;
        CaptureRegionStore store;
        store.enabled = [this] { return rememberRegion; };
        store.load = [this] {
            ++storeLoads;
            return storedRegion;
        };
        store.save = [this](const std::optional<QByteArray>& data) { storedRegion = data; };
        sources.regionStore = store;
        sources.contentProvider = [this]() -> Task<ShareableContent> {
            ++contentCalls;
            if (contentProvider)
                return contentProvider();
            return screen->shareableContent();
        };
        if (pinnedDisplays)
            sources.displaySnapshotProvider = [this] { return *pinnedDisplays; };
        if (fullDisplayProvider)
            sources.fullDisplayProvider = [this](std::vector<CaptureService::DisplaySnapshot> d) {
                return fullDisplayProvider(std::move(d));
            };
        if (windowProvider)
            sources.windowProvider = [this](CaptureService::WindowIdentity identity) {
                return windowProvider(identity);
            };
        sources.delaySleep = delaySleep ? delaySleep : [this] { return clock.sleep(1s); };
        sources.delayNow = delayNow ? delayNow : [this] {
            return std::chrono::duration<double>(clock.now()).count();
        };
        sources.deadlineSleep = [this](double seconds) {
            return clock.sleep(std::chrono::nanoseconds(std::int64_t(seconds * 1e9)));
        };
        sources.capturePreparation = [](QImage image) -> Task<ImageAsset::Pointer> {
            auto asset = ImageAsset::prepareCapture(image);
            if (!asset)
                throw CaptureError(asset.error());
            co_return *asset;
        };
        service = std::make_unique<CaptureService>(std::move(sources));
        service->onCapture = [this](ImageAsset::Pointer asset, const QString& title,
                                    const Rect& frame) {
            captures.push_back({asset, title, frame});
        };
        if (recordBatches)
            service->onFullDisplayCapture =
                [this](const std::vector<CaptureService::DisplayCapture>& c,
                       const std::vector<CaptureService::DisplayFailure>& f) {
                    batches.push_back({c, f});
                };
        service->onError = [this](const CaptureError& error) { errors.push_back(error); };
        service->onCancel = [this] { ++cancels; };
        service->onInterrupted = [this] { ++interruptions; };
        service->onCountdownChanged = [this](std::optional<int> seconds) {
            countdown.push_back(seconds);
        };
        return *service;
    }

    // Lets every queued job run, with no clock movement.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Moves the clock on in one-second steps, letting the session react to each.
    void advance(std::chrono::seconds total) {
        for (auto done = 0s; done < total; done += 1s) {
            settle();
            clock.advance(1s);
            settle();
        }
    }
};

} // namespace vistrel::testing
