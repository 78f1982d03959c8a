#pragma once

#include <QColor>
#include <QString>

namespace vistrel {

// Whether capturing is ready, summed up in one line: what the status banner shows and the
// status menu flags.
struct CaptureReadinessPresentation {
    QString title; // already localised
    QColor color;  // of the banner's dot
    // The screen-capture permission is missing; only then is the banner clickable.
    bool needsPermission = false;
    // The capture shortcut needs the user's attention.
    bool needsShortcutAttention = false;
};

} // namespace vistrel
