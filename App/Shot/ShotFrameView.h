#pragma once

#include "App/Kit/Motion/PresentationLayerView.h"
#include "App/Kit/Motion/ShotFrameLayer.h"

#include <QImage>

namespace vistrel {

// The decoration of a shot window round its image (ShotFrameLayer, the root of its layers),
// drawn behind the image view over the whole panel; it never takes the mouse. It follows the
// appearance, the accessibility display options and the shot's activity. Shadows are drawn only
// where the desktop composites translucent windows: elsewhere the panel is shaped to its content.
class ShotFrameView : public PresentationLayerView {
    Q_OBJECT

public:
    explicit ShotFrameView(QWidget* parent);

    ShotFrameLayer& decoration() { return static_cast<ShotFrameLayer&>(root()); }
    const ShotFrameLayer& decoration() const { return static_cast<const ShotFrameLayer&>(root()); }

    // The image's rectangle in this view's coordinates.
    void setImageBounds(const QRectF& bounds);
    QRectF imageBounds() const { return m_imageBounds; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setDrawsShadows(bool draws);
    bool drawsShadows() const { return decoration().drawsShadows(); }

    // Reconfigures the decoration from the current state.
    void refresh();

    // Whether all four corner pixels of the image are fully transparent.
    static bool hasTransparentCorners(const QImage& image);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRectF m_imageBounds;
    bool m_active = false;
};

} // namespace vistrel
