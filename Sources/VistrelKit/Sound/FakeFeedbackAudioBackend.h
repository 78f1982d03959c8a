#pragma once

#include "VistrelKit/Sound/FeedbackAudioBackend.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vistrel {

// A backend that plays nothing and records every call made of it, for the tests and the
// feedback probe. The queue owns the backend; whoever watches it keeps its shared record.
class FakeFeedbackAudioBackend final : public FeedbackAudioBackend {
public:
    struct Call {
        enum class Kind { preload, prepare, play, stop };
        Kind kind = Kind::preload;
        std::optional<FeedbackCue> cue;
        float volume = 0;
        bool onMainThread = false;
    };

    // Thread-safe.
    class Record {
    public:
        std::vector<Call> calls() const;
        // The requests whose play started, in order.
        std::vector<FeedbackPlaybackRequest> played() const;
        int backendsMade() const;

        // Whether the sound started last still plays (false at first).
        void setPlaying(bool playing);
        // What a preparation answers, called on the queue's thread (it may block); true when
        // none is set.
        void onPrepare(std::function<bool(FeedbackCue)> answer);

    private:
        friend class FakeFeedbackAudioBackend;
        void add(Call call, std::optional<FeedbackPlaybackRequest> request = std::nullopt);

        mutable std::mutex m_mutex;
        std::vector<Call> m_calls;
        std::vector<FeedbackPlaybackRequest> m_played;
        int m_backendsMade = 0;
        bool m_playing = false;
        std::function<bool(FeedbackCue)> m_prepare;
    };

    explicit FakeFeedbackAudioBackend(std::shared_ptr<Record> record);

    void preload() override;
    bool prepare(FeedbackCue cue) override;
    bool isPlaying() const override;
    bool play(const FeedbackPlaybackRequest& request) override;
    void stop() override;

private:
    std::shared_ptr<Record> m_record;
};

} // namespace vistrel
