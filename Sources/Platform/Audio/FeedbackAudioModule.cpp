#include "Platform/Audio/FeedbackAudioModule.h"

#include "Platform/Audio/NativeFeedbackAudioBackend.h"
#include "VistrelKit/Diagnostics/Logger.h"
#include "VistrelKit/Foundation/ShippedResources.h"

#include <QLibrary>

namespace vistrel::FeedbackAudioModule {

namespace {

class SilentFeedbackAudioBackend final : public FeedbackAudioBackend {
public:
    void preload() override {}
    bool prepare(FeedbackCue) override { return false; }
    bool isPlaying() const override { return false; }
    bool play(const FeedbackPlaybackRequest&) override { return false; }
    void stop() override {}
};

// The module's player, or the silent one when the module cannot be loaded.
std::unique_ptr<FeedbackAudioBackend> load(std::map<FeedbackCue, QString> locations,
                                           const QString& modulePath) {
    // Never unloaded: the players it makes may live until the process ends.
    QLibrary module(modulePath);
    const auto makeBackend = reinterpret_cast<NativeFeedbackAudioBackend::Factory>(
        module.resolve(NativeFeedbackAudioBackend::factoryName));
    if (!makeBackend) {
        Logger("Sound").error("no sound cues: " + module.errorString().toStdString());
        return std::make_unique<SilentFeedbackAudioBackend>();
    }
    return std::unique_ptr<FeedbackAudioBackend>(makeBackend(std::move(locations)));
}

// Loads the module when the first cue is prepared, not when the playback queue preloads at
// launch: the sound files are small and read quickly then, while the module's libraries
// would stay in the memory of an application that may never play a cue.
class ModuleFeedbackAudioBackend final : public FeedbackAudioBackend {
public:
    ModuleFeedbackAudioBackend(std::map<FeedbackCue, QString> locations, QString modulePath)
        : m_locations(std::move(locations))
        , m_modulePath(std::move(modulePath)) {}

    void preload() override {}
    bool prepare(FeedbackCue cue) override { return loaded().prepare(cue); }
    bool isPlaying() const override { return m_loaded && m_loaded->isPlaying(); }
    bool play(const FeedbackPlaybackRequest& request) override { return loaded().play(request); }
    void stop() override {
        if (m_loaded)
            m_loaded->stop();
    }

private:
    FeedbackAudioBackend& loaded() {
        if (!m_loaded) {
            m_loaded = load(m_locations, m_modulePath);
            m_loaded->preload();
        }
        return *m_loaded;
    }

    const std::map<FeedbackCue, QString> m_locations;
    const QString m_modulePath;
    std::unique_ptr<FeedbackAudioBackend> m_loaded;
};

} // namespace

QString defaultPath() {
    return ShippedResources::module(QStringLiteral("vistrel-feedback-audio.so"));
}

std::map<FeedbackCue, QString> shippedLocations() {
    std::map<FeedbackCue, QString> locations;
    for (const FeedbackCue cue : allFeedbackCues) {
        if (auto path = ShippedResources::file(resourceName(cue) + QStringLiteral(".wav")))
            locations.emplace(cue, *path);
    }
    return locations;
}

std::unique_ptr<FeedbackAudioBackend> make(std::map<FeedbackCue, QString> locations,
                                           const QString& modulePath) {
    return std::make_unique<ModuleFeedbackAudioBackend>(std::move(locations), modulePath);
}

} // namespace vistrel::FeedbackAudioModule
