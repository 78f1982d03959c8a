#pragma once

#include "VistrelKit/Sound/FeedbackAudioBackend.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

class QSoundEffect;

namespace vistrel {

// The cues through Qt Multimedia, built as a module of its own that needs nothing of the
// program but Qt (FeedbackAudioModule): one QSoundEffect a cue, made on first use over the cue's
// WAV data, which stays in memory. The players belong to the thread that calls the backend, which
// must run an event loop (the playback queue's does) and must not be the main thread. Without
// an audio output nothing prepares, so a machine without sound drops every cue quietly.
class NativeFeedbackAudioBackend final : public FeedbackAudioBackend {
public:
    // Sound files by cue; a cue without one never plays.
    explicit NativeFeedbackAudioBackend(std::map<FeedbackCue, QString> locations);
    ~NativeFeedbackAudioBackend() override;

    // What the module exports to make one (FeedbackAudioModule loads it); the caller owns it.
    using Factory = FeedbackAudioBackend* (*)(std::map<FeedbackCue, QString> locations);
    static constexpr const char* factoryName = "vistrelMakeFeedbackAudioBackend";

    // Reads the files once; touches no audio device.
    void preload() override;
    bool prepare(FeedbackCue cue) override;
    bool isPlaying() const override;
    bool play(const FeedbackPlaybackRequest& request) override;
    void stop() override;

private:
    const std::map<FeedbackCue, QString> m_locations;
    std::map<FeedbackCue, QByteArray> m_bytes;
    std::map<FeedbackCue, std::unique_ptr<QSoundEffect>> m_players;
    QSoundEffect* m_current = nullptr;
};

} // namespace vistrel
