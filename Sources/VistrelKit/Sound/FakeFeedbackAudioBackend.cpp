#include "VistrelKit/Sound/FakeFeedbackAudioBackend.h"

#include "VistrelKit/Runtime/MainExecutor.h"

namespace vistrel {

std::vector<FakeFeedbackAudioBackend::Call> FakeFeedbackAudioBackend::Record::calls() const {
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<FeedbackPlaybackRequest> FakeFeedbackAudioBackend::Record::played() const {
    const std::lock_guard lock(m_mutex);
    return m_played;
}

int FakeFeedbackAudioBackend::Record::backendsMade() const {
    const std::lock_guard lock(m_mutex);
    return m_backendsMade;
}

void FakeFeedbackAudioBackend::Record::setPlaying(bool playing) {
    const std::lock_guard lock(m_mutex);
    m_playing = playing;
}

void FakeFeedbackAudioBackend::Record::onPrepare(std::function<bool(FeedbackCue)> answer) {
    const std::lock_guard lock(m_mutex);
    m_prepare = std::move(answer);
}

void FakeFeedbackAudioBackend::Record::add(Call call,
                                           std::optional<FeedbackPlaybackRequest> request) {
    call.onMainThread = isOnMainThread();
    const std::lock_guard lock(m_mutex);
    m_calls.push_back(call);
    if (request)
        m_played.push_back(*request);
}

FakeFeedbackAudioBackend::FakeFeedbackAudioBackend(std::shared_ptr<Record> record)
    : m_record(std::move(record)) {
    const std::lock_guard lock(m_record->m_mutex);
    ++m_record->m_backendsMade;
}

void FakeFeedbackAudioBackend::preload() {
    m_record->add({Call::Kind::preload});
}

bool FakeFeedbackAudioBackend::prepare(FeedbackCue cue) {
    m_record->add({Call::Kind::prepare, cue});
    std::function<bool(FeedbackCue)> answer;
    {
        const std::lock_guard lock(m_record->m_mutex);
        answer = m_record->m_prepare;
    }
    return !answer || answer(cue);
}

bool FakeFeedbackAudioBackend::isPlaying() const {
    const std::lock_guard lock(m_record->m_mutex);
    return m_record->m_playing;
}

bool FakeFeedbackAudioBackend::play(const FeedbackPlaybackRequest& request) {
    m_record->add({Call::Kind::play, request.cue, request.volume}, request);
    return true;
}

void FakeFeedbackAudioBackend::stop() {
    m_record->add({Call::Kind::stop});
}

} // namespace vistrel
