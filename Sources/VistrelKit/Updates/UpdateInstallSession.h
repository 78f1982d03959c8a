#pragma once

namespace vistrel {

// The one install consent of an update session, and what to do once its update is ready: ask,
// wait for the user's work to end, or install now.
struct UpdateInstallSession {
    enum class ReadyAction { prompt, wait, install };

    bool confirmed = false;

    // Installing an update that only informs gives no consent.
    void choseInstall(bool informationOnly) { confirmed = !informationOnly; }
    void reset() { confirmed = false; }

    ReadyAction readyAction(bool canRelaunch) const {
        if (!confirmed)
            return ReadyAction::prompt;
        return canRelaunch ? ReadyAction::install : ReadyAction::wait;
    }

    // What the user may be in the middle of.
    struct Activity {
        bool capturing = false;
        bool recording = false;
        bool enteringText = false;
        bool modal = false;
        bool uncommittedDraft = false;
    };

    // Whether the application may quit now to install: the user is in the middle of nothing.
    static bool canRelaunch(const Activity& activity) {
        return !activity.capturing && !activity.recording && !activity.enteringText &&
               !activity.modal && !activity.uncommittedDraft;
    }

    bool operator==(const UpdateInstallSession&) const = default;
};

} // namespace vistrel
