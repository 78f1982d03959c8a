#pragma once

#include "VistrelKit/Capture/ClipRecordingOptions.h"

#include <QString>

#include <functional>
#include <optional>

namespace vistrel {

// What the shell needs of the capture palette, the bar in which the user picks mode, delay and
// options before capturing. Main thread only.
class ShellCapturePalette {
public:
    enum class Mode { allDisplays, window, region, recordDisplay, recordRegion, scroll };

    // The choices the palette confirms.
    struct Configuration {
        Mode mode = Mode::region;
        // 0, 5 or 10.
        int delaySeconds = 0;
        bool microphone = false;
        bool showsPointer = true;
        std::optional<RecordingConfiguration> recording;

        bool isRecording() const {
            return mode == Mode::recordDisplay || mode == Mode::recordRegion;
        }
    };

    struct Callbacks {
        std::function<bool()> isApplicationBusy;
        std::function<bool()> allowsExecution;
        // The palette became ready: the shell starts the capture session it sits in.
        std::function<void()> onPresent;
        std::function<void(const Configuration&)> onExecute;
        std::function<void()> onCancel;
        std::function<void()> onInterrupted;
        std::function<void(const QString& message)> onError;
    };

    virtual ~ShellCapturePalette() = default;

    // Refuses while the application is busy or a palette is ready or dispatching; otherwise
    // becomes ready and calls `onPresent`.
    virtual void show(bool presentUI) = 0;
    virtual bool isDispatching() const = 0;

    Callbacks callbacks;
};

} // namespace vistrel
