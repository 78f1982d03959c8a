#pragma once

#include "VistrelKit/Shortcuts/ShortcutProfile.h"

#include <QSet>
#include <QString>

#include <functional>

namespace vistrel {

class UserDefaults;

// At quit, warns once per set of replaced desktop screenshot chords that they stop working
// with the application gone, and offers the restore guide. Keeps no state of its own: what the
// user was told lives in the settings. Main thread only.
class ShortcutQuitNotice {
public:
    struct Preferences {
        bool suppressed = false;
        QSet<QString> acknowledgedChords;
        bool operator==(const Preferences&) const = default;
    };
    struct Request {
        QString title, help, keepRunning, quit, recovery, suppression;
    };
    enum class Choice { keepRunning, quit, recovery };
    struct Response {
        Choice choice = Choice::keepRunning;
        bool suppress = false;
    };

    ShortcutQuitNotice(
        std::function<Preferences()> load, std::function<void(Preferences)> save,
        std::function<Response(const Request&)> present, std::function<bool()> openGuide,
        std::function<void(QString)> onFailure = [](QString) {});
    // Over the user's settings with the modal alert; `openGuide` opens the restore guide.
    ShortcutQuitNotice(UserDefaults& defaults, std::function<bool()> openGuide);

    // True when the quit may go on.
    bool confirmQuit(const ShortcutProfile& profile);

    // Whether the desktop's own binding of a chord was turned off so that we could take it:
    // only those stop working when we quit. A desktop that never bound a chord loses nothing.
    std::function<bool(const ShortcutChord&)> turnedOffInDesktop = [](const ShortcutChord&) {
        return true;
    };

    static Response presentNormally(const Request& request);
    // "20:768": the chord's key code and modifiers.
    static QString chordKey(const ShortcutChord& chord);

private:
    std::function<Preferences()> m_load;
    std::function<void(Preferences)> m_save;
    std::function<Response(const Request&)> m_present;
    std::function<bool()> m_openGuide;
    std::function<void(QString)> m_onFailure;
};

} // namespace vistrel
