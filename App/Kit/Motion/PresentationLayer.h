#pragma once

#include "App/Kit/Motion/LayerAnimation.h"

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QVariantAnimation;

namespace vistrel {

// The key paths of the values a layer draws with.
namespace LayerKey {
inline const QString opacity = QStringLiteral("opacity");
inline const QString transform = QStringLiteral("transform");
inline const QString rotation = QStringLiteral("rotation");
inline const QString cornerRadius = QStringLiteral("cornerRadius");
inline const QString strokeEnd = QStringLiteral("strokeEnd");
inline const QString positionX = QStringLiteral("position.x");
inline const QString positionY = QStringLiteral("position.y");
inline const QString width = QStringLiteral("bounds.width");
inline const QString height = QStringLiteral("bounds.height");
inline const QString path = QStringLiteral("path");
inline const QString shadowPath = QStringLiteral("shadowPath");
// A stretch along one axis, on top of the uniform "transform".
inline const QString scaleX = QStringLiteral("transform.scale.x");
inline const QString scaleY = QStringLiteral("transform.scale.y");
// Image-valued: an animation of it steps through `images`.
inline const QString contents = QStringLiteral("contents");
} // namespace LayerKey

// One animation of a layer's value: keyframes over a duration from an absolute begin time on
// the layer's clock. It plays over the model value without changing it; outside its run the
// model value shows, and once it has run it is removed. A path-valued key path ("path",
// "shadowPath") animates `paths` instead of `values`: each point of the path moves linearly
// between keyframes built alike; "contents" steps through `images`. A discrete animation holds
// each keyframe until the next instead of blending. An animation repeated more than once
// starts over after each run; one repeated for ever is never removed.
struct PresentationAnimation {
    QString keyPath;
    std::vector<double> keyTimes; // 0 to 1, ascending
    std::vector<double> values;
    double beginTime = 0;
    double duration = 0;
    LayerTiming timing; // applied to the run's progress before the keyframes
    std::vector<QPainterPath> paths;
    std::vector<QImage> images;
    bool discrete = false;
    double repeatCount = 1; // `endless`: for ever

    static constexpr double endless = std::numeric_limits<double>::infinity();

    static PresentationAnimation basic(const QString& keyPath, double from, double to,
                                       double beginTime, double duration, LayerTiming timing);
    // Values evenly spaced over the duration, linear between them.
    static PresentationAnimation sampled(const QString& keyPath, std::vector<double> values,
                                         double beginTime, double duration);
    static PresentationAnimation sampledPaths(const QString& keyPath,
                                              std::vector<QPainterPath> paths, double beginTime,
                                              double duration);
    // Images evenly spaced over the duration, each shown until the next.
    static PresentationAnimation sampledImages(std::vector<QImage> images, double beginTime,
                                               double duration);
    double valueAt(double time) const;
    QPainterPath pathAt(double time) const;
    QImage imageAt(double time) const;
    bool animatesPath() const { return !paths.empty(); }
    bool animatesImage() const { return !images.empty(); }
    // How many keyframes the animation runs through.
    std::size_t keyframeCount() const;
    double endTime() const { return beginTime + duration * repeatCount; }
    bool isRunningAt(double time) const { return time >= beginTime && time < endTime(); }
};

// A layer as a compositor keeps it, in a tree of named layers that a view draws: model values
// by key path, explicit animations by key that play over them, presented at the layer's clock
// (seconds, monotonic). Geometry is y-up in the superlayer's space: "position.x" and
// "position.y" hold the centre, "bounds.width" and "bounds.height" the size; "transform" is a
// uniform scale and "rotation" an angle (radians, counter-clockwise) about the centre.
class PresentationLayer : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<double()>;

    // The layer's values as presented at one moment.
    struct Presented {
        QRectF frame;
        double opacity = 1;
        double scale = 1;
        double rotation = 0;
        double cornerRadius = 0;
        double scaleX = 1;
        double scaleY = 1;
    };

    explicit PresentationLayer(const QString& name = {}, QObject* parent = nullptr);
    ~PresentationLayer() override;

    // The monotonic media time in seconds that layers count in unless given a clock.
    static double mediaTime();
    // Sets the clock of this layer and of the layers below it (tests pass a manual one).
    void setClock(Clock clock);
    double now() const { return m_clock(); }

    QString name() const { return objectName(); }
    PresentationLayer* superlayer() const { return m_superlayer; }
    // Takes the layer in above the others, on this layer's clock.
    template <class Layer>
    Layer& addSublayer(std::unique_ptr<Layer> layer) {
        Layer& added = *layer;
        adopt(std::move(layer));
        return added;
    }
    void removeSublayers();
    void removeSublayer(const PresentationLayer* layer);
    const std::vector<std::unique_ptr<PresentationLayer>>& sublayers() const { return m_sublayers; }
    // This layer or the first below it of that name.
    PresentationLayer* find(const QString& layerName);

    // A key path without a model value holds its default: 1 for "opacity", "transform" and
    // "strokeEnd", else 0.
    double value(const QString& keyPath) const;
    void setValue(const QString& keyPath, double value);
    // The value on screen now: a running animation's, else the model's.
    double presentedValue(const QString& keyPath) const;
    double presentedValue(const QString& keyPath, double time) const;

    // A path-valued key path without a model value holds the empty path.
    QPainterPath path(const QString& keyPath) const;
    void setPath(const QString& keyPath, QPainterPath path);
    QPainterPath presentedPath(const QString& keyPath, double time) const;

    QRectF frame() const;
    void setFrame(const QRectF& frame);
    Presented presented(double time) const;

    // A hidden layer and the layers below it are not drawn; their values still animate.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    QColor background() const { return m_background; }
    void setBackground(const QColor& color);
    // Stretched to the bounds.
    const QImage& contents() const { return m_contents; }
    void setContents(const QImage& image);
    // The contents on screen at `time`: a running animation's image, else the model's.
    QImage presentedContents(double time) const;
    // Cuts what the layer draws, its sublayers too, to its rounded bounds.
    void setMasksToBounds(bool masks);
    // Only what lies inside the mask layer's "path" (its own space, placed by its frame in this
    // layer's space, with the path's fill rule) shows, of the layer and its sublayers. The mask
    // is not drawn; it runs on this layer's clock and its values animate like a sublayer's.
    void setMaskLayer(std::unique_ptr<PresentationLayer> mask);
    PresentationLayer* maskLayer() const { return m_mask.get(); }
    // A mask layer of this path, in this layer's own space.
    void setMask(const QPainterPath& mask);
    // What the mask lets show at `time`, in this layer's own space.
    std::optional<QPainterPath> presentedMask(double time) const;
    // A conic gradient round the bounds' centre, starting downward.
    const std::optional<QGradientStops>& conicStops() const { return m_conicStops; }
    void setConicStops(std::optional<QGradientStops> stops);

    // Replaces an animation of the same key, whose completion runs. A completion runs once,
    // when its animation has ended or is removed.
    void addAnimation(const QString& key, PresentationAnimation animation,
                      std::function<void()> completion = {});
    // Animations that play and end together under one key.
    void addAnimationGroup(const QString& key, std::vector<PresentationAnimation> animations,
                           std::function<void()> completion = {});
    void removeAnimation(const QString& key);
    void removeAllAnimations();
    // The same for this layer and every layer below it, masks included.
    void removeAnimationsOfTree();
    bool hasAnimation(const QString& key) const { return m_animations.contains(key); }
    // The animation under `key`, the first of a group.
    const PresentationAnimation* animation(const QString& key) const;
    // Whether this layer or one below it runs an animation.
    bool isAnimating() const;

    // One frame now, as the animation timer gives it: the tree's animations that are over end.
    void tick();

    // The tree as presented at `time`, in a painter whose space is the superlayer's, y up.
    void paint(QPainter& painter, double time) const;

signals:
    // The presentation changed: a value was set or an animation advanced. The tree's root
    // emits it for every layer below it.
    void changed();

protected:
    // Draws the layer's own content under its sublayers, in its own space: the bounds from
    // the origin, y up.
    virtual void draw(QPainter& painter, const Presented& shown, double time) const;
    // Emits `changed` of the tree's root.
    void presentationChanged();

private:
    struct Running {
        std::vector<PresentationAnimation> animations;
        std::function<void()> completion;
        double endTime() const;
    };

    void adopt(std::unique_ptr<PresentationLayer> layer);
    PresentationLayer& root();
    void startFrames();
    void endAnimations(double time);

    Clock m_clock;
    PresentationLayer* m_superlayer = nullptr;
    std::vector<std::unique_ptr<PresentationLayer>> m_sublayers;
    std::map<QString, double> m_values;
    std::map<QString, QPainterPath> m_paths;
    std::map<QString, Running> m_animations;
    QColor m_background = Qt::transparent;
    QImage m_contents;
    bool m_masksToBounds = false;
    bool m_hidden = false;
    std::unique_ptr<PresentationLayer> m_mask;
    std::optional<QGradientStops> m_conicStops;
    QPointer<QVariantAnimation> m_frames;
};

} // namespace vistrel
