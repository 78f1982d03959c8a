#pragma once

#include "App/Kit/Motion/PresentationLayer.h"
#include "App/Shot/ImageFileDropView.h"
#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Shot/ShotPressGesture.h"

#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

namespace vistrel {

class ShotController;

// The shot's image. A press moves the window, holding it still for a quarter of a second lifts
// the image so that a small drag pulls it out as a PNG file, a Ctrl-press (or any press on a
// locked shot) drags it out at once, the bottom-right grip resizes, Ctrl-scroll zooms and a
// double click opens the editor. Dropped image files open as new shots.
//
// The controller gives the view its resting geometry; the lift scales the view about its
// centre on top of it. Gesture points are taken in the resting geometry, so the lift never
// moves them.
class ShotImageView : public ImageFileDropView {
    Q_OBJECT

public:
    using Clock = std::function<double()>;

    static constexpr int gripSize = 18;

    ShotImageView(ShotController& owner, QWidget* parent);

    const QImage& image() const { return m_image; }
    void setImage(QImage image);
    void setActive(bool active);
    void setClipsPresentationCorners(bool clips);
    bool clipsPresentationCorners() const { return m_clipsCorners; }

    void setRestingGeometry(const QRect& geometry);
    QRect restingGeometry() const { return m_restingGeometry; }
    double presentedScale() const;
    PresentationLayer& liftLayer() { return m_liftLayer; }

    // Ends a running press: a lifted image settles, a move is finished, the drag-out's
    // preparation is dropped.
    void cancelDragPreparation();
    // The lifted or resting look of the image and its frame; reduceMotion defaults to the
    // desktop's setting.
    void setLifted(bool lifted, bool animated, std::optional<bool> reduceMotion = std::nullopt);

    const ShotPressGesture& press() const { return m_press; }
    // The monotonic clock of the press gesture, in seconds.
    double gestureTime() const { return m_clock(); }
    void setGestureClock(Clock clock) { m_clock = std::move(clock); }

signals:
    // The presented geometry changed (a lift step): the panel reshapes.
    void presentationChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Surface { image, grip };

    ShotController* liveOwner() const;
    void pressed(QMouseEvent* event, int clickCount);
    QPointF restingPosition(const QMouseEvent* event) const;
    bool inGrip(QPointF point) const;
    void apply(const ShotPressGesture::Effects& effects, const QMouseEvent* event);
    void exportImage(ShotController& owner);
    void commandChanged(bool down);
    void syncHoldTimer();
    void holdTimerFired();
    void refreshCursor();
    void applyPresentation();
    void showContextMenu(QPoint globalPosition);

    QPointer<ShotController> m_owner;
    QImage m_image;
    std::optional<Point> m_resizeAnchor; // screen point of the image's top left
    double m_resizeStartX = 0;
    double m_resizeStartWidth = 0;
    std::optional<QPointF> m_moveStartPoint; // Qt global position of the press
    Point m_moveStartOrigin;                 // the panel's origin then, screen points
    std::optional<QPointF> m_downPoint;      // resting view coordinates
    Surface m_downSurface = Surface::image;
    ShotPressGesture m_press;
    QTimer m_holdTimer;
    bool m_didMove = false;
    bool m_commandDown = false;
    bool m_active = false;
    bool m_clipsCorners = true;
    QRect m_restingGeometry;
    PresentationLayer m_liftLayer;
    Clock m_clock = &PresentationLayer::mediaTime;
};

} // namespace vistrel
