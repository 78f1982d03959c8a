#pragma once

#include "VistrelKit/Clips/ClipTime.h"

#include <QUrl>

#include <functional>

class QWidget;

namespace vistrel {

// The movie player of a clip window's preview. Seeks are exact; while it plays it reports its
// time about every 1/30 s, and once when it reaches the end of the movie. Main thread only.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;

    virtual void setSource(const QUrl& movie) = 0;
    virtual ClipTime currentTime() const = 0;
    virtual void seek(ClipTime time) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // The view that shows the picture.
    virtual QWidget* view() const = 0;

    std::function<void(ClipTime)> onTick;
    std::function<void()> onEnd;
};

} // namespace vistrel
