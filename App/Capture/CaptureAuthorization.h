#pragma once

namespace vistrel {

class CaptureError;

// Recognising a refused screen-capture permission, and the way to the setting that grants it.
struct CaptureAuthorization {
    // Whether the error, or one of the 7 errors below it in its chain, is the screen-capture
    // layer's refusal (ScreenCapture::userDeclined).
    static bool isPermissionDenied(const CaptureError& error);

    // Opens the desktop's privacy settings where it has them; an X11 session never refuses.
    static void openSettings();
};

} // namespace vistrel
