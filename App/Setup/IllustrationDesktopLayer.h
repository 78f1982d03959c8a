#pragma once

#include "App/Kit/Motion/PresentationLayer.h"

#include <QImage>

namespace vistrel {

// The synthetic desktop of the setup illustration, 440 × 176 points: a gradient with two
// windows, their title-bar dots and text lines, and an image tile in the left one. It is drawn
// once into an image at the resolution it is shown at and blitted after that, so that the
// loop's frames cost little.
class IllustrationDesktopLayer : public PresentationLayer {
    Q_OBJECT

public:
    struct Look {
        bool dark = false;
        bool increaseContrast = false;
        bool reduceTransparency = false;
    };

    IllustrationDesktopLayer(const QString& name, Look look);

    // The desktop drawn into `pixels`, y down like any image.
    QImage render(QSize pixels) const;

protected:
    void draw(QPainter& painter, const Presented& shown, double time) const override;

private:
    void paintDesktop(QPainter& painter) const;

    Look m_look;
    mutable QImage m_picture;
};

} // namespace vistrel
