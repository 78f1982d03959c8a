#pragma once

#include "App/Shot/ShotFrameLayer.h"

#include <QImage>
#include <QWidget>

namespace vistrel {

// The decoration of a shot window round its image (ShotFrameLayer), drawn behind the image
// view over the whole panel; it never takes the mouse. It follows the appearance, the
// accessibility display options and the shot's activity. Shadows are drawn only where the
// desktop composites translucent windows: elsewhere the panel is shaped to its content.
class ShotFrameView : public QWidget {
    Q_OBJECT

public:
    explicit ShotFrameView(QWidget* parent);

    ShotFrameLayer& decoration() { return m_decoration; }
    const ShotFrameLayer& decoration() const { return m_decoration; }

    // The image's rectangle in this view's coordinates.
    void setImageBounds(const QRectF& bounds);
    QRectF imageBounds() const { return m_imageBounds; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setDrawsShadows(bool draws);
    bool drawsShadows() const { return m_drawsShadows; }

    // Reconfigures the decoration from the current state.
    void refresh();

    // Whether all four corner pixels of the image are fully transparent.
    static bool hasTransparentCorners(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ShotFrameLayer m_decoration;
    QRectF m_imageBounds;
    bool m_active = false;
    bool m_drawsShadows = false;
};

} // namespace vistrel
