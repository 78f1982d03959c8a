#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace vistrel {

class ShotController;

// The shot's image. A press moves the window, a Ctrl-press (or any press on a locked shot)
// drags the image out as a PNG file, the bottom-right grip resizes, Ctrl-scroll zooms and a
// double click opens the editor.
class ShotImageView : public QWidget {
    Q_OBJECT

public:
    static constexpr int gripSize = 18;
    static constexpr int dragThreshold = 4;

    ShotImageView(ShotController& owner, QWidget* parent);

    const QImage& image() const { return m_image; }
    void setImage(QImage image);
    void setActive(bool active);
    void setClipsPresentationCorners(bool clips);
    bool clipsPresentationCorners() const { return m_clipsCorners; }
    void cancelDragPreparation();

signals:
    void exportDragRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Press { idle, pressing, moving, exporting, resizing };

    ShotController* liveOwner() const;
    bool inGrip(QPointF point) const;
    void refreshCursor();

    QPointer<ShotController> m_owner;
    QImage m_image;
    bool m_active = false;
    bool m_clipsCorners = true;
    Press m_press = Press::idle;
    bool m_commandDown = false;
    QPointF m_downPoint;    // in the view
    QPointF m_downGlobal;   // in Qt's screen space
    QPointF m_resizeAnchor; // the image's top-left corner, Qt's screen space
    double m_resizeStartWidth = 0;
};

} // namespace vistrel
