#pragma once

#include "VistrelKit/Palette/CapturePalette.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vistrel {

class CapturePaletteBar;
class SessionEvents;

// Runs the capture palette for the application on the main thread: restores the last
// configuration, stores every valid one, makes the bars that show and edit it, closes the
// palette when the application quits or the system sleeps, and turns a confirmation into one
// call of `onExecute`. How a capture is made is its owner's business.
class CapturePaletteController final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* defaultsKey = "capturePaletteConfiguration.v1";

    // What is left empty takes its production default.
    struct Sources {
        // Production: whether the system has a sound input.
        std::optional<bool> microphoneSupported;
        // Sleep and session changes. Production: the system's.
        SessionEvents* sessionEvents = nullptr;
        // Production: the remembered configuration in the user's settings.
        std::function<std::optional<QByteArray>()> load;
        std::function<void(const QByteArray&)> save;
    };

    CapturePaletteController();
    explicit CapturePaletteController(Sources sources, QObject* parent = nullptr);
    ~CapturePaletteController() override;

    std::function<void()> onPresent;
    std::function<void()> onConfigurationChanged;
    std::function<void(const CapturePalette::Configuration&)> onExecute;
    // The user closed an open palette.
    std::function<void()> onCancel;
    // A system event closed an open palette.
    std::function<void()> onInterrupted;
    // A confirmation was refused by validation.
    std::function<void(const CapturePalette::Failure&)> onError;
    // Consulted before opening and before confirming.
    std::function<bool()> isApplicationBusy = [] { return false; };
    // Asked first by `execute()`: the shell withholds execution while it cannot start a capture.
    std::function<bool()> allowsExecution = [] { return true; };
    // Whether the application can run a mode (a recording needs a recorder); the bars disable
    // the others, and a confirmation of one is refused.
    std::function<bool(CapturePalette::Mode)> offersMode = [](CapturePalette::Mode) {
        return true;
    };

    const CapturePalette& model() const { return m_model; }
    bool microphoneSupported() const { return m_microphoneSupported; }

    // Opens the palette; with `presentUI` the owner is asked to show it.
    bool show(bool presentUI);
    // Applies a configuration to an open palette, valid or not, and stores it when valid.
    bool configure(const CapturePalette::Configuration& configuration);
    // Confirms the open palette.
    bool execute();
    // Closes an open, not yet dispatched palette without calling any callback.
    bool dismissPending();

    // A bar bound to this controller; `commit` runs when the user presses its primary button.
    CapturePaletteBar* makeBar(std::function<void()> commit, QWidget* parent = nullptr);

private:
    void closeEveryOptions();
    void interrupt();

    const bool m_microphoneSupported;
    std::function<void(const QByteArray&)> m_save;
    CapturePalette m_model;
    std::vector<QPointer<CapturePaletteBar>> m_bars;
    std::unique_ptr<SessionEvents> m_ownSessionEvents;
};

} // namespace vistrel
