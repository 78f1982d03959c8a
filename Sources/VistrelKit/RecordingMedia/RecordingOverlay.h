#pragma once

#include "VistrelKit/RecordingMedia/RecordingOverlaySprites.h"

#include <QImage>
#include <QString>

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace vistrel {

// The click rings and the shortcut badge drawn into a recording's frames. The event monitor
// records on the main thread, the writer renders on its queue; one lock guards the events and
// is held only to record, clear, count or take a copy.
class RecordingOverlay {
public:
    // Normalised across the recorded area, origin at the bottom left; `time` in seconds of
    // CLOCK_MONOTONIC, the clock the frames are stamped with.
    struct Click {
        double x = 0;
        double y = 0;
        double time = 0;
        bool operator==(const Click&) const = default;
    };

    enum class Shortcut {
        copy,
        paste,
        cut,
        undo,
        redo,
        save,
        selectAll,
        escape,
        enter,
        left,
        right,
        up,
        down
    };

    static constexpr std::size_t maximumClicks = 16;
    static constexpr double ringLifetime = 0.55;
    static constexpr double badgeLifetime = 1.2;
    static constexpr int largestSide = 3840;
    // Pooled output frames in use at once; past it a frame passes undecorated.
    static constexpr int poolLimit = 3;

    // "⌘C", "⇧⌘Z", "Esc", "←"...: the stored names of the shortcuts.
    static std::string_view rawValue(Shortcut shortcut);
    static std::optional<Shortcut> fromRawValue(std::string_view raw);
    // What the badge shows: the Linux chord, "Ctrl+C", "Ctrl+Shift+Z"; arrows as they are.
    static QString badgeText(Shortcut shortcut);

    // Ignored outside 0...1 or with a time that is not finite; the oldest of 16 goes.
    void click(double x, double y, double time);
    void key(Shortcut shortcut, double time);
    // Drops every click and the badge; while paused, nothing is recorded or drawn.
    void clear(bool paused);
    int retainedEventCount() const;
    std::vector<Click> clicks() const;

    // The frame to write for `frame` shown at `time`: `frame` itself when nothing is to be
    // drawn, when it is not 32-bit BGRA or larger than 3840 a side, or when every pooled
    // buffer is still in use; else a pooled copy with the rings and the badge. A click
    // stamped after `time` is kept for a later frame: frames reach the writer some
    // milliseconds after their grab. Called on one thread only.
    QImage render(const QImage& frame, double time);

    // Output buffers made so far.
    int poolAllocations() const { return m_poolAllocations; }

private:
    struct State {
        std::vector<Click> clicks;
        std::optional<std::pair<Shortcut, double>> shortcut;
    };
    State prunedCopy(double time);
    QImage* pooledBuffer(const QImage& frame);

    mutable std::mutex m_lock;
    std::vector<Click> m_clicks;
    std::optional<std::pair<Shortcut, double>> m_shortcut;
    bool m_paused = false;

    // Touched by render() alone.
    std::vector<QImage> m_pool;
    QSize m_poolSize;
    int m_poolAllocations = 0;
    RecordingOverlaySprites m_sprites;
};

} // namespace vistrel
