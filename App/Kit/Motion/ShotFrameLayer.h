#pragma once

#include "App/Kit/Motion/PresentationLayer.h"
#include "VistrelKit/Shot/ShotFrameOutline.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <map>
#include <string_view>
#include <vector>

class QPainter;

namespace vistrel {

struct CaptureArrivalState;

// The decoration round a shot image: a white ring hugging the edge, a dark hairline keyline
// just outside it, a soft key shadow and a tight contact shadow. It follows the appearance,
// the shot's activity, contrast and transparency settings; it plays the ring of the arrival
// effect and grows its shadows while the shot is lifted by a press.
//
// A layer of its tree over the image's rectangle (its frame, y up in the superlayer's space),
// with one named sublayer for each part, whose values ("opacity", "strokeEnd", "shadowRadius",
// "shadowOpacity") animate; the frame itself draws the parts, along the outline of its
// presented bounds, so that they follow a frame that moves.
class ShotFrameLayer : public PresentationLayer {
    Q_OBJECT

public:
    struct Shadow {
        double radius = 0;
        float opacity = 0;
        bool operator==(const Shadow&) const = default;
    };

    static constexpr double liftScale = 1.03;
    static constexpr double liftedShadowRadius = 1.6;
    static constexpr double liftedShadowOpacity = 1.4;
    // How far outside the image the shadows may show.
    static constexpr double shadowReach = 54;

    explicit ShotFrameLayer(QObject* parent = nullptr);

    void configure(const QRectF& imageBounds, bool dark, bool active, bool contrast,
                   bool reduceTransparency, double scale);
    // The frame's part of the arrival, from `start` (the layers' media time); nothing plays
    // with reduced motion or the style "off".
    void animateArrival(std::string_view style, bool reduceMotion, double start);
    void finishArrival();
    // The frame as it looks at one moment of the arrival (still renderings).
    void apply(const CaptureArrivalState& state);
    void setLifted(bool lifted, bool animated, bool reduceMotion);
    // Shadows only where the window can show translucent pixels.
    void setDrawsShadows(bool draws);
    bool drawsShadows() const { return m_drawsShadows; }

    PresentationLayer& ring() { return m_ring; }
    PresentationLayer& keyline() { return m_keyline; }
    PresentationLayer& keyShadow() { return m_keyShadow; }
    PresentationLayer& contactShadow() { return m_contactShadow; }
    const PresentationLayer& ring() const { return m_ring; }
    const PresentationLayer& keyline() const { return m_keyline; }
    const PresentationLayer& keyShadow() const { return m_keyShadow; }
    const PresentationLayer& contactShadow() const { return m_contactShadow; }

    const ShotFrameOutline& outline() const { return m_shape.outline; }
    bool isLifted() const { return m_lifted; }
    const std::vector<Shadow>& restingShadows() const { return m_restingShadows; }
    QColor ringColor() const { return m_ringColor; }
    QColor keylineColor() const { return m_keylineColor; }
    double contentsScale() const { return m_scale; }

protected:
    void draw(QPainter& painter, const Presented& shown, double time) const override;

private:
    // The paths of the parts round an image of one size, in the frame's own space.
    struct Shape {
        ShotFrameOutline outline;
        QPainterPath keyline;
        QPainterPath shadow;
        QPainterPath shadowMask;

        explicit Shape(QSizeF size);
    };

    PresentationLayer& part(const QString& name);
    std::vector<PresentationLayer*> parts();
    void drawShadow(QPainter& painter, const Shape& shape, const PresentationLayer& shadow,
                    double offsetY, double time) const;
    const QImage& blurredShadow(double radius) const;

    PresentationLayer& m_keyShadow;
    PresentationLayer& m_contactShadow;
    PresentationLayer& m_keyline;
    PresentationLayer& m_ring;
    Shape m_shape;
    bool m_lifted = false;
    bool m_drawsShadows = false;
    std::vector<Shadow> m_restingShadows;
    QColor m_ringColor = Qt::white;
    QColor m_keylineColor = Qt::black;
    double m_scale = 2;
    mutable std::map<int, QImage> m_blurredShadows; // by blur radius in quarter points
};

} // namespace vistrel
