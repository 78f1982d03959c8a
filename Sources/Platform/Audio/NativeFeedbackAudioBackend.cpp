#include "Platform/Audio/NativeFeedbackAudioBackend.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace vistrel {

namespace {

// QSoundEffect loads only from a URL: a data URL keeps the sound in memory.
QUrl dataUrl(const QByteArray& wav) {
    return QUrl(QStringLiteral("data:audio/wav;base64,") + QString::fromLatin1(wav.toBase64()));
}

bool isOnMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

NativeFeedbackAudioBackend::NativeFeedbackAudioBackend(std::map<FeedbackCue, QString> locations)
    : m_locations(std::move(locations)) {
}

NativeFeedbackAudioBackend::~NativeFeedbackAudioBackend() {
    // A sound effect destroyed while its sample still loads leaves the loader's request behind;
    // the load of a short cue from memory ends within moments.
    for (const auto& [cue, player] : m_players) {
        if (player->status() != QSoundEffect::Loading)
            continue;
        QEventLoop settled;
        QObject::connect(player.get(), &QSoundEffect::statusChanged, &settled, &QEventLoop::quit);
        QTimer::singleShot(1'000, &settled, &QEventLoop::quit);
        if (player->status() == QSoundEffect::Loading)
            settled.exec();
    }
}

void NativeFeedbackAudioBackend::preload() {
    Q_ASSERT(!isOnMainThread());
    if (!m_bytes.empty())
        return;
    for (const auto& [cue, path] : m_locations) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_bytes[cue] = file.readAll();
        else
            m_bytes.erase(cue);
    }
}

bool NativeFeedbackAudioBackend::prepare(FeedbackCue cue) {
    Q_ASSERT(!isOnMainThread());
    if (QMediaDevices::defaultAudioOutput().isNull())
        return false;
    auto player = m_players.find(cue);
    // A sound that failed to load gets a new player at the next request.
    if (player != m_players.end() && player->second->status() == QSoundEffect::Error) {
        if (m_current == player->second.get())
            m_current = nullptr;
        m_players.erase(player);
        player = m_players.end();
    }
    if (player == m_players.end()) {
        const auto data = m_bytes.find(cue);
        if (data == m_bytes.end())
            return false;
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(dataUrl(data->second));
        player = m_players.emplace(cue, std::move(effect)).first;
    }
    // A sound still loading plays as soon as it has loaded.
    const QSoundEffect::Status status = player->second->status();
    return status == QSoundEffect::Loading || status == QSoundEffect::Ready;
}

bool NativeFeedbackAudioBackend::isPlaying() const {
    Q_ASSERT(!isOnMainThread());
    return m_current && m_current->isPlaying();
}

bool NativeFeedbackAudioBackend::play(const FeedbackPlaybackRequest& request) {
    Q_ASSERT(!isOnMainThread());
    const auto player = m_players.find(request.cue);
    if (player == m_players.end())
        return false;
    QSoundEffect& effect = *player->second;
    effect.setVolume(request.volume);
    effect.stop();
    m_current = &effect;
    effect.play();
    return effect.isPlaying();
}

void NativeFeedbackAudioBackend::stop() {
    Q_ASSERT(!isOnMainThread());
    for (const auto& [cue, player] : m_players)
        player->stop();
    m_current = nullptr;
}

} // namespace vistrel

extern "C" Q_DECL_EXPORT vistrel::FeedbackAudioBackend*
vistrelMakeFeedbackAudioBackend(std::map<vistrel::FeedbackCue, QString> locations) {
    return new vistrel::NativeFeedbackAudioBackend(std::move(locations));
}
