#include "Platform/Audio/PulseAudioSource.h"

#include "VistrelKit/Foundation/ShippedResources.h"

#include <QLibrary>

namespace vistrel {

namespace {

// Loaded once and never unloaded: its sources may live until the process ends.
Result<PulseAudioSource::Opener, QString> moduleOpener() {
    static const Result<PulseAudioSource::Opener, QString> opener =
        []() -> Result<PulseAudioSource::Opener, QString> {
        QLibrary module(ShippedResources::module(QStringLiteral("vistrel-pulse-input.so")));
        const auto open = reinterpret_cast<PulseAudioSource::Opener>(
            module.resolve(PulseAudioSource::openerName));
        if (!open)
            return failure(module.errorString());
        return open;
    }();
    return opener;
}

} // namespace

Result<std::unique_ptr<PulseAudioSource>, QString> PulseAudioSource::open(const QString& name) {
    const auto opener = moduleOpener();
    if (!opener)
        return failure(opener.error());
    QString reason;
    std::unique_ptr<PulseAudioSource> source((*opener)(name, &reason));
    if (!source)
        return failure(reason);
    return source;
}

} // namespace vistrel
