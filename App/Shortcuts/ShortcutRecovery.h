#pragma once

#include "VistrelKit/Shortcuts/ShortcutObservationHistory.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

class RestoreGuideWindow;
class UserDefaults;

// Keeps, across launches, what we have seen of the desktop's screenshot chords, and opens the
// plain-text guide to switching them back on. A stored history that cannot be read is never
// overwritten; a failed save is retried on the next reading. Main thread only.
class ShortcutRecovery {
public:
    static constexpr char defaultsKey[] = "captureShortcutObservationHistory.v1";

    struct LoadFailure {};
    // The stored bytes, none when nothing is stored, or a failure when what is stored is no data.
    using Load = std::function<Result<std::optional<QByteArray>, LoadFailure>()>;
    // False when the bytes could not be stored.
    using Save = std::function<bool(const QByteArray&)>;
    using GuideURL = std::function<std::optional<QUrl>()>;
    using Opener = std::function<bool(const QUrl&)>;

    ShortcutRecovery(Load load, Save save, GuideURL guideURL, Opener opener);
    // Over the user's settings, the shipped guide and the desktop's default text viewer, or
    // a window of our own where the desktop has none.
    explicit ShortcutRecovery(UserDefaults& defaults);
    ~ShortcutRecovery();

    const ShortcutObservationHistory& history() const { return m_history; }
    bool persistenceIssue() const { return m_persistenceIssue; }

    void record(const SystemShortcutSnapshot& snapshot, const QDateTime& date);
    // True when the opener reported success; only a readable local file is handed on.
    bool openGuide();

    // "Restore-System-Capture.txt" among the shipped resources.
    static std::optional<QUrl> shippedGuideURL();

private:
    ShortcutObservationHistory m_history;
    bool m_persistenceIssue = false;
    Save m_save;
    GuideURL m_guideURL;
    Opener m_opener;
    bool m_canPreserveHistory = true;
    bool m_needsPersistence = false;
    std::unique_ptr<RestoreGuideWindow> m_guideWindow;
};

} // namespace vistrel
