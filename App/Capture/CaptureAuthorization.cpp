#include "App/Capture/CaptureAuthorization.h"

#include "App/Capture/CaptureError.h"
#include "Platform/ScreenCapture/ScreenCapture.h"

#include <QProcess>
#include <QStandardPaths>

namespace vistrel {

bool CaptureAuthorization::isPermissionDenied(const CaptureError& error) {
    const PlatformError* current = error.as<PlatformError>();
    for (int examined = 0; current && examined < 8; ++examined) {
        if (current->domain() == ScreenCapture::errorDomain &&
            current->code() == ScreenCapture::userDeclined)
            return true;
        current = current->underlying();
    }
    return false;
}

void CaptureAuthorization::openSettings() {
    const QString settings = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (!settings.isEmpty())
        QProcess::startDetached(settings, {QStringLiteral("privacy")});
}

} // namespace vistrel
