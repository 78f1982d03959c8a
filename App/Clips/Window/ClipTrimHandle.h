#pragma once

#include <QWidget>

namespace vistrel {

class ClipTrimTrack;

// One end of the trim strip: dragged with the pointer, or moved by a tenth of a second with
// the arrow keys (a second with Shift).
class ClipTrimHandle : public QWidget {
    Q_OBJECT

public:
    ClipTrimHandle(ClipTrimTrack& track, bool isStart);

    bool isStart() const { return m_isStart; }
    double time() const;
    // The accessible stepping: a tenth of a second either way.
    void increment();
    void decrement();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow(QPointF pointer);

    ClipTrimTrack& m_track;
    const bool m_isStart;
};

} // namespace vistrel
