#pragma once

#include "App/Recording/ClipCaptureTarget.h"
#include "VistrelKit/Capture/CaptureRegionPreset.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/ScrollCapture/ScrollCaptureRequest.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

class ShellCapturePalette;

// What the shell needs of the capture service: start, cancel and watch one capture session.
// The callbacks run on the main thread; each may be empty. Frames are in Qt's global screen
// coordinates.
class ShellCaptureService {
public:
    enum class Mode { region, window, display };

    struct Request {
        Mode mode = Mode::region;
        bool forClip = false;
        bool forScroll = false;
        int delaySeconds = 0;
        // Capture the last confirmed region again.
        bool previousRegion = false;
        // The initial selection's fixed size or ratio.
        std::optional<CaptureRegionPreset> regionPreset;
        // The overlay may turn the still capture into a recording.
        bool allowsIntentSwitch = true;
        bool presentUI = true;
        // The palette bar shown in the selection overlay; not owned.
        ShellCapturePalette* palette = nullptr;
    };

    // A failed capture, as the failure alert needs it.
    struct Failure {
        QString description;
        // The screen-recording permission was refused (at most eight levels deep).
        bool permissionDenied = false;
    };

    struct DisplayCapture {
        std::uint32_t displayID = 0;
        ImageAsset::Pointer asset;
        QString title;
        QRectF frame;
        // The display under the pointer when the batch started.
        bool isPreferred = false;
    };

    struct DisplayFailure {
        std::uint32_t displayID = 0;
        Failure failure;
    };

    struct Callbacks {
        std::function<void(ImageAsset::Pointer asset, QString title, QRectF frame)> onCapture;
        std::function<void(std::vector<DisplayCapture>, std::vector<DisplayFailure>)>
            onFullDisplayCapture;
        std::function<void(std::optional<int> remainingSeconds)> onCountdownChanged;
        std::function<void(Failure)> onError;
        std::function<void()> onCancel;
        std::function<void()> onInterrupted;
        // A confirmed recording target, for the recorder; without it nothing offers to record.
        std::function<void(ClipCaptureTarget)> onClipTarget;
        // A confirmed scrolling-capture area, for the scrolling capture.
        std::function<void(ScrollCaptureRequest)> onScrollTarget;
    };

    virtual ~ShellCaptureService() = default;

    // From the start of a capture (overlay, countdown or acquisition) until it ends.
    virtual bool isWorking() const = 0;
    virtual void start(const Request& request) = 0;
    virtual void captureAllDisplays(int delaySeconds) = 0;
    // Nothing unless working; raises onCancel afterwards only with `notify`.
    virtual void cancel(bool notify) = 0;

    Callbacks callbacks;
};

} // namespace vistrel
