#include "App/Clips/Window/MediaPreviewPlayer.h"

#include <QMediaPlayer>
#include <QVideoWidget>

#include <cmath>

namespace vistrel {

namespace {

constexpr std::int64_t ticksPerMillisecond = ClipTime::preferredTimescale / 1000;

} // namespace

MediaPreviewPlayer::MediaPreviewPlayer(QWidget* viewParent)
    : m_player(new QMediaPlayer(this))
    , m_view(new QVideoWidget(viewParent)) {
    m_view->setAspectRatioMode(Qt::KeepAspectRatio);
    m_player->setVideoOutput(m_view);
    m_ticks.setInterval(1000 / 30);
    connect(&m_ticks, &QTimer::timeout, this, [this] {
        if (onTick)
            onTick(currentTime());
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                if (state == QMediaPlayer::PlayingState)
                    m_ticks.start();
                else
                    m_ticks.stop();
            });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia && onEnd)
                    onEnd();
            });
}

MediaPreviewPlayer::~MediaPreviewPlayer() {
    m_player->stop();
    m_player->setVideoOutput(nullptr);
}

void MediaPreviewPlayer::setSource(const QUrl& movie) {
    m_player->setSource(movie);
}

ClipTime MediaPreviewPlayer::currentTime() const {
    return {m_player->position() * ticksPerMillisecond, ClipTime::preferredTimescale};
}

void MediaPreviewPlayer::seek(ClipTime time) {
    m_player->setPosition(std::llround(time.seconds() * 1000));
}

void MediaPreviewPlayer::play() {
    m_player->play();
}

void MediaPreviewPlayer::pause() {
    m_player->pause();
}

QWidget* MediaPreviewPlayer::view() const {
    return m_view;
}

} // namespace vistrel
