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
// The layer is laid out in its own coordinates (origin at zero, y up) over the image's
// rectangle in its parent's coordinates, and paints itself into the parent (y down). Sublayer
// values ("opacity", "strokeEnd", "shadowRadius", "shadowOpacity") and the frame's own
// "transform" (a scale about its centre) animate through PresentationLayer.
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

    // Draws the presented frame in the parent's coordinates; shadows only where the window
    // can show translucent pixels.
    void paint(QPainter& painter, bool withShadows) const;

    void setClock(Clock clock) override;

    PresentationLayer& ring() { return m_ring; }
    PresentationLayer& keyline() { return m_keyline; }
    PresentationLayer& keyShadow() { return m_keyShadow; }
    PresentationLayer& contactShadow() { return m_contactShadow; }
    const PresentationLayer& ring() const { return m_ring; }
    const PresentationLayer& keyline() const { return m_keyline; }
    const PresentationLayer& keyShadow() const { return m_keyShadow; }
    const PresentationLayer& contactShadow() const { return m_contactShadow; }

    QRectF frame() const { return m_frame; }
    const ShotFrameOutline& outline() const { return m_outline; }
    bool isLifted() const { return m_lifted; }
    const std::vector<Shadow>& restingShadows() const { return m_restingShadows; }
    QColor ringColor() const { return m_ringColor; }
    QColor keylineColor() const { return m_keylineColor; }
    double contentsScale() const { return m_scale; }

private:
    std::vector<PresentationLayer*> sublayers();
    void paintShadow(QPainter& painter, const PresentationLayer& shadow, double offsetY) const;
    const QImage& blurredShadow(double radius) const;

    PresentationLayer m_keyShadow;
    PresentationLayer m_contactShadow;
    PresentationLayer m_keyline;
    PresentationLayer m_ring;
    QRectF m_frame;
    ShotFrameOutline m_outline;
    bool m_lifted = false;
    std::vector<Shadow> m_restingShadows;
    QColor m_ringColor = Qt::white;
    QColor m_keylineColor = Qt::black;
    QPainterPath m_keylinePath;
    QPainterPath m_shadowShape;
    QPainterPath m_shadowMask;
    double m_scale = 2;
    mutable std::map<int, QImage> m_blurredShadows; // by blur radius in quarter points
};

} // namespace vistrel
