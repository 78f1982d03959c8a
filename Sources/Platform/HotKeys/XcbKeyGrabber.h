#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Shortcuts/ShortcutChord.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace vistrel {

// Global chords as passive key grabs on the root window, on an X connection of its own whose
// events arrive on the thread that made it (the GUI thread). Each chord is grabbed with every
// combination of Caps Lock and Num Lock, so a lit lock key does not hide the chord.
class XcbKeyGrabber : public QObject {
    Q_OBJECT

public:
    // Statuses of the registration back end, kept in the numbering the stored diagnostics use.
    static constexpr std::int32_t noConnection = -9874;
    static constexpr std::int32_t takenByAnotherClient = -9878;
    static constexpr std::int32_t invalidChord = -50;

    explicit XcbKeyGrabber(QObject* parent = nullptr);
    ~XcbKeyGrabber() override;

    // 0 when connected to the X display, else noConnection.
    std::int32_t connectionStatus() const;

    // An id for the grab, or the reason it failed (another client holding any of the variants
    // counts as taken; the variants grabbed so far are released again).
    Result<std::uint32_t, std::int32_t> grab(ShortcutChord chord);
    // 0 once the grab is gone.
    std::int32_t ungrab(std::uint32_t grabID);

signals:
    void pressed(std::uint32_t grabID);

private:
    struct Grab {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };

    std::uint16_t xModifiers(std::uint32_t chordModifiers) const;
    std::vector<std::uint16_t> lockVariants() const;
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint16_t m_numLockMask = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<std::uint32_t, Grab> m_grabs;
    std::uint32_t m_nextGrabID = 1;
};

} // namespace vistrel
