#pragma once

#include "VistrelKit/Palette/CapturePalette.h"

#include <QString>

#include <functional>

namespace vistrel {

class CapturePaletteController;

// What the shell needs of the capture palette, the bar in which the user picks mode, delay and
// options before capturing. Main thread only.
class ShellCapturePalette {
public:
    using Mode = CapturePalette::Mode;
    using Configuration = CapturePalette::Configuration;

    struct Callbacks {
        std::function<bool()> isApplicationBusy;
        std::function<bool()> allowsExecution;
        // Whether the application can run a mode now; the bar disables the others.
        std::function<bool(Mode)> offersMode;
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
    // Open and waiting for the user's choice.
    virtual bool isReady() const = 0;
    // Closes a palette that is open and not yet dispatched, calling nothing; false otherwise.
    virtual bool dismissPending() = 0;
    // The controller whose bar the selection overlays host; none shows no bar.
    virtual CapturePaletteController* controller() { return nullptr; }

    Callbacks callbacks;
};

} // namespace vistrel
