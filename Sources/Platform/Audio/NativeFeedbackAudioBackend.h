#pragma once

#include "VistrelKit/Sound/FeedbackAudioBackend.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

class QSoundEffect;

namespace vistrel {

// The cues through Qt Multimedia: one QSoundEffect a cue, made on first use over the cue's WAV
// data, which stays in memory. The players belong to the thread that calls the backend, which
// must run an event loop (the playback queue's does) and must not be the main thread. Without
// an audio output nothing prepares, so a machine without sound drops every cue quietly.
class NativeFeedbackAudioBackend final : public FeedbackAudioBackend {
public:
    // Sound files by cue; a cue without one never plays.
    explicit NativeFeedbackAudioBackend(std::map<FeedbackCue, QString> locations);
    ~NativeFeedbackAudioBackend() override;

    // The sound files shipped beside the executable ("Resources/feedback-click.wav" and
    // "Resources/feedback-shutter.wav"), those that exist.
    static std::map<FeedbackCue, QString> shippedLocations();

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
