#pragma once

#include "App/Clips/Window/PreviewPlayer.h"

#include <QWidget>

#include <vector>

namespace vistrel::testing {

// A player that keeps what it was asked; the test moves its time and sends its ticks.
class FakePreviewPlayer final : public PreviewPlayer {
public:
    explicit FakePreviewPlayer(QWidget* viewParent = nullptr)
        : m_view(new QWidget(viewParent)) {}

    void setSource(const QUrl& movie) override { sources.push_back(movie); }
    ClipTime currentTime() const override { return time; }
    void seek(ClipTime to) override {
        seeks.push_back(to.seconds());
        time = to;
    }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    QWidget* view() const override { return m_view; }

    void tick(double seconds) {
        time = ClipTime::fromSeconds(seconds);
        if (onTick)
            onTick(time);
    }

    std::vector<QUrl> sources;
    std::vector<double> seeks;
    ClipTime time{0, 60000};
    bool playing = false;

private:
    QWidget* m_view;
};

} // namespace vistrel::testing
