#pragma once

#include "App/Clips/Window/PreviewPlayer.h"

#include <QObject>
#include <QTimer>

class QMediaPlayer;
class QVideoWidget;

namespace vistrel {

// The preview over Qt Multimedia: positions go to the millisecond. Its view belongs to the
// widget it is made for.
class MediaPreviewPlayer : public QObject, public PreviewPlayer {
    Q_OBJECT

public:
    explicit MediaPreviewPlayer(QWidget* viewParent);
    ~MediaPreviewPlayer() override;

    void setSource(const QUrl& movie) override;
    ClipTime currentTime() const override;
    void seek(ClipTime time) override;
    void play() override;
    void pause() override;
    QWidget* view() const override;

private:
    QMediaPlayer* m_player;
    QVideoWidget* m_view;
    QTimer m_ticks;
};

} // namespace vistrel
