#include "Platform/Audio/AudioInputs.h"

#include <QFile>

namespace vistrel::AudioInputs {

bool exist() {
    // One line per device: "00-00: name : description : playback 1 : capture 1".
    QFile devices(QStringLiteral("/proc/asound/pcm"));
    if (!devices.open(QIODevice::ReadOnly))
        return false;
    return devices.readAll().contains(": capture ");
}

} // namespace vistrel::AudioInputs
