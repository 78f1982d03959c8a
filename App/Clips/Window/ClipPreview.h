#pragma once

#include "App/Clips/Window/PreviewPlayer.h"
#include "VistrelKit/Clips/ClipRange.h"

#include <functional>
#include <memory>

namespace vistrel {

// The preview's playback: it is given the movie once, and while the user wants it to play it
// stays inside the range the window names (the range being edited, else the saved one),
// looping back to its start. Main thread only.
class ClipPreview {
public:
    struct Window {
        std::function<ClipRange()> range;
        std::function<bool()> isVisible;
        std::function<bool()> isKey;
        // Each tick's time, for the trim track's playhead.
        std::function<void(ClipTime)> playhead;
    };

    ClipPreview(std::unique_ptr<PreviewPlayer> player, Window window);

    PreviewPlayer& player() const { return *m_player; }
    bool isEnabled() const { return m_enabled; }
    bool wantsPlayback() const { return m_wantsPlayback; }

    // Gives the player the movie; only the first call does anything. True when it did.
    bool enable(const QUrl& movie);
    // Plays from where the player is when that lies in the range, else from its start; does
    // nothing while disabled or hidden.
    void toggle();
    // The user moved the range: playback stops.
    void stop();
    void seek(ClipTime time);

private:
    void ticked(ClipTime time);
    void ended();
    static bool outside(ClipTime time, const ClipRange& range);

    std::unique_ptr<PreviewPlayer> m_player;
    Window m_window;
    bool m_enabled = false;
    bool m_wantsPlayback = false;
};

} // namespace vistrel
