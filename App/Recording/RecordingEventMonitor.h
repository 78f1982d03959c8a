#pragma once

#include "App/Recording/ClipCaptureTarget.h"

#include "VistrelKit/Keyboard/KeyModifiers.h"
#include "VistrelKit/Recording/RecordingConfiguration.h"
#include "VistrelKit/RecordingMedia/RecordingOverlay.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace vistrel {

class RawInputPresses;
class ScreenCapture;

// Turns the desktop's presses into the overlay's events while a recording runs: a button
// press inside the recorded area becomes a click ring, a Ctrl shortcut a badge. Presses while
// the pointer is over one of our own windows (the recording panel) are left out, and so are
// key repeats. Main thread.
class RecordingEventMonitor final : public QObject {
public:
    // The pointer in model space (y up); the screen-capture layer's in production.
    using PointerLocation = std::function<Point()>;
    // Whether a point (model space) lies over one of our own windows.
    using OwnWindowAt = std::function<bool(Point)>;
    // Seconds of CLOCK_MONOTONIC, the clock the frames are stamped with.
    using Uptime = std::function<double()>;

    struct Sources {
        PointerLocation pointer;
        OwnWindowAt ownWindowAt;
        Uptime uptime;
        // Listens to the desktop's raw presses; off in tests, which press by hand.
        bool listens = true;
    };

    RecordingEventMonitor(std::shared_ptr<RecordingOverlay> overlay, ClipCaptureTarget target,
                          RecordingConfiguration configuration,
                          std::shared_ptr<ScreenCapture> capture);
    RecordingEventMonitor(std::shared_ptr<RecordingOverlay> overlay, ClipCaptureTarget target,
                          RecordingConfiguration configuration, Sources sources);
    ~RecordingEventMonitor() override;

    // Stops listening and clears the overlay, unpaused.
    void stop();

    // The badge of a key position (virtual key code) under exactly Command (Ctrl), Shift
    // allowed; none for anything else.
    static std::optional<RecordingOverlay::Shortcut> shortcut(std::uint16_t virtualKeyCode,
                                                              KeyModifiers modifiers);

    // What the raw presses report; public for the checks that press by hand.
    void buttonPressed();
    void keyPressed(std::uint32_t xKeycode);
    void keyReleased(std::uint32_t xKeycode);

private:
    std::optional<KeyModifiers> modifierOf(std::uint32_t xKeycode) const;
    KeyModifiers heldModifiers() const;

    std::shared_ptr<RecordingOverlay> m_overlay;
    // The recorded area in model space.
    Rect m_area;
    RecordingConfiguration m_configuration;
    Sources m_sources;
    RawInputPresses* m_presses = nullptr;
    std::set<std::uint32_t> m_held;
};

} // namespace vistrel
