#pragma once

#include <QColor>
#include <QString>

namespace vistrel {

struct CaptureShortcutReadiness;

// Whether capturing is ready, summed up in one line: what the status banner shows and the
// status menu flags.
struct CaptureReadinessPresentation {
    QString title; // already localised
    QColor color;  // of the banner's dot
    // The screen-capture permission is missing; only then is the banner clickable.
    bool needsPermission = false;
    // The capture shortcut needs the user's attention.
    bool needsShortcutAttention = false;

    // Capturing waits for the permission, whatever the shortcut's state.
    static CaptureReadinessPresentation permissionMissing();
    // With the permission granted: what the capture shortcut's state asks of the user.
    static CaptureReadinessPresentation of(const CaptureShortcutReadiness& readiness);
};

} // namespace vistrel
