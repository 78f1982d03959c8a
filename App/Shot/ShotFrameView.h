#pragma once

#include <QImage>
#include <QWidget>

namespace vistrel {

// The thin ring round a shot image, dimmer while the shot is inactive. Images with transparent
// corners get no frame. The panel is shaped to its content (an X11 window without a compositor
// would paint transparent margins black and take their clicks), so no shadow is drawn outside.
class ShotFrameView : public QWidget {
    Q_OBJECT

public:
    explicit ShotFrameView(QWidget* parent);

    // The image's rectangle in this view's coordinates.
    void setImageBounds(const QRectF& bounds);
    void setActive(bool active);

    static bool hasTransparentCorners(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_imageBounds;
    bool m_active = false;
};

} // namespace vistrel
