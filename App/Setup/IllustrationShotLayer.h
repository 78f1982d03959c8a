#pragma once

#include "App/Kit/Motion/PresentationLayer.h"

#include <QImage>

namespace vistrel {

// The floating shot of the setup illustration: a layer that casts a soft black shadow of its
// rounded bounds, 18 points of blur, 6 points below it, at its "shadowOpacity".
class IllustrationShotLayer : public PresentationLayer {
    Q_OBJECT

public:
    static const QString shadowOpacityKey;
    static constexpr double shadowRadius = 18;
    static constexpr double shadowOffsetY = -6;
    static constexpr double cornerRadius = 2;

    explicit IllustrationShotLayer(const QString& name);

protected:
    void draw(QPainter& painter, const Presented& shown, double time) const override;

private:
    const QImage& shadow(QSizeF size) const;

    mutable QImage m_shadow;
    mutable QSizeF m_shadowSize;
};

} // namespace vistrel
