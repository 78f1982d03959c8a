#pragma once

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vistrel {

// One named layer of the capture effects' own layer tree: model values, sublayers and explicit
// animations by key that play over the model without changing it, timed on the effect clock
// (seconds). Geometry is y-up in the superlayer's space, as screen geometry is; the view that
// shows a tree flips it once.
class EffectLayer {
public:
    struct Animation {
        double begin = 0;
        double duration = 0;
        // Sets the presented values `elapsed` seconds into the run.
        std::function<void(EffectLayer& presented, double elapsed)> apply;
        // Runs once, when the animation ends or is removed.
        std::function<void()> completion;
    };

    explicit EffectLayer(QString name = {});
    EffectLayer(EffectLayer&&) = default;
    EffectLayer& operator=(EffectLayer&&) = default;
    ~EffectLayer();

    QString name;
    QRectF frame;
    double opacity = 1;
    // About the frame's centre.
    double scale = 1;
    double rotation = 0; // radians, counter-clockwise
    double cornerRadius = 0;
    bool masksToBounds = false;
    QColor background = Qt::transparent;
    // Stretched to the frame.
    QImage contents;
    // A stroked outline in the layer's own space (origin at the frame's bottom left).
    QPainterPath path;
    QColor strokeColor = Qt::transparent;
    double lineWidth = 0;
    // How much of the outline is drawn, 0 to 1.
    double strokeEnd = 1;
    // Only what lies under this stroke shows (own space).
    std::optional<QPainterPath> strokeMask;
    double strokeMaskWidth = 1;
    // A conic gradient round the frame's centre, starting downward.
    std::optional<QGradientStops> conicStops;

    EffectLayer& addSublayer(std::unique_ptr<EffectLayer> layer);
    void removeSublayers();
    const std::vector<std::unique_ptr<EffectLayer>>& sublayers() const { return m_sublayers; }
    // This layer or the first below it of that name.
    EffectLayer* find(const QString& layerName);

    // Replaces a running animation under the same key (whose completion runs).
    void addAnimation(const QString& key, Animation animation);
    void removeAnimation(const QString& key);
    void removeAllAnimations();
    bool hasAnimation(const QString& key) const { return m_animations.contains(key); }
    bool isAnimating() const;

    // Ends every animation of the tree that is over at `now`, running its completion.
    void advance(double now);
    // This layer's own values as presented at `now` (without sublayers).
    EffectLayer presented(double now) const;
    // The tree as presented at `now`, in a painter whose space is the superlayer's, y up.
    void paint(QPainter& painter, double now) const;

private:
    void paintOwn(QPainter& painter) const;

    std::vector<std::unique_ptr<EffectLayer>> m_sublayers;
    std::map<QString, Animation> m_animations;
};

} // namespace vistrel
