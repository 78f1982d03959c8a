#include "App/Kit/Motion/ShotFrameLayer.h"

#include "App/Kit/Motion/ShotLiftPresentation.h"
#include "VistrelKit/Palette/CaptureArrivalState.h"
#include "VistrelKit/Rendering/GaussianBlur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vistrel {

namespace {

const QString shadowRadiusKey = QStringLiteral("shadowRadius");
const QString shadowOpacityKey = QStringLiteral("shadowOpacity");
const QString arrivalKey = QStringLiteral("frameArrival");

// The resting look of a shadow: radius, offset (y up: below the image) and opacity by
// appearance.
struct ShadowStyle {
    double radius;
    double offsetY;
    float lightOpacity;
    float darkOpacity;
};
constexpr ShadowStyle keyShadowStyle{12, -10, 0.28f, 0.66f};
constexpr ShadowStyle contactShadowStyle{0.75, -0.5, 0.2f, 0.5f};

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

double ringAlpha(bool dark, bool active, bool contrast, bool reduceTransparency) {
    double base = dark ? 0.42 : 0.9;
    if (contrast) {
        base = dark ? 0.7 : 1.0;
    } else if (reduceTransparency) {
        base = dark ? 0.6 : 1.0;
    }
    return (active ? 1.0 : 0.75) * base;
}

double keylineAlpha(bool dark, bool contrast) {
    if (contrast) {
        return dark ? 1.0 : 0.5;
    }
    return dark ? 0.8 : 0.2;
}

} // namespace

ShotFrameLayer::Shape::Shape(QSizeF size)
    : outline(QRectF(QPointF(), size))
    , keyline(roundedRect(outline.imageBounds.adjusted(-1.25, -1.25, 1.25, 1.25), 7.25))
    , shadow(roundedRect(outline.imageBounds.adjusted(-1, -1, 1, 1), 7)) {
    shadowMask.setFillRule(Qt::OddEvenFill);
    shadowMask.addRect(
        outline.imageBounds.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach));
    shadowMask.addPath(shadow);
}

ShotFrameLayer::ShotFrameLayer(QObject* parent)
    : PresentationLayer(QStringLiteral("shotFrame"), parent)
    , m_keyShadow(part(QStringLiteral("keyShadow")))
    , m_contactShadow(part(QStringLiteral("contactShadow")))
    , m_keyline(part(QStringLiteral("keyline")))
    , m_ring(part(QStringLiteral("ring")))
    , m_shape(QSizeF()) {
}

PresentationLayer& ShotFrameLayer::part(const QString& name) {
    return addSublayer(std::make_unique<PresentationLayer>(name));
}

std::vector<PresentationLayer*> ShotFrameLayer::parts() {
    return {&m_keyShadow, &m_contactShadow, &m_keyline, &m_ring};
}

void ShotFrameLayer::configure(const QRectF& imageBounds, bool dark, bool active, bool contrast,
                               bool reduceTransparency, double scale) {
    setFrame(imageBounds);
    m_scale = scale;
    if (m_shape.outline.imageBounds.size() != imageBounds.size() ||
        m_shape.outline.path.isEmpty()) {
        m_shape = Shape(imageBounds.size());
        m_blurredShadows.clear();
    }
    m_ringColor =
        QColor::fromRgbF(1, 1, 1, float(ringAlpha(dark, active, contrast, reduceTransparency)));
    m_keylineColor = QColor::fromRgbF(0, 0, 0, float(keylineAlpha(dark, contrast)));
    m_restingShadows.clear();
    const std::pair<PresentationLayer*, ShadowStyle> shadows[] = {
        {&m_keyShadow, keyShadowStyle}, {&m_contactShadow, contactShadowStyle}};
    for (const auto& [layer, style] : shadows) {
        const float opacity = dark ? style.darkOpacity : style.lightOpacity;
        m_restingShadows.push_back({style.radius, opacity});
        layer->setValue(shadowRadiusKey, style.radius * (m_lifted ? liftedShadowRadius : 1.0));
        layer->setValue(shadowOpacityKey, double(opacity) * (m_lifted ? liftedShadowOpacity : 1.0));
    }
    presentationChanged();
}

void ShotFrameLayer::setDrawsShadows(bool draws) {
    m_drawsShadows = draws;
    presentationChanged();
}

void ShotFrameLayer::animateArrival(std::string_view style, bool reduceMotion, double start) {
    finishArrival();
    if (reduceMotion || style == "off") {
        return;
    }
    constexpr double duration = CaptureArrivalState::duration;
    std::vector<double> times{0, 0.12, 0.18, 0.2, 1.04};
    for (int i = 0; i < 240; ++i) {
        times.push_back((i + 1) / 240.0 * duration);
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    std::vector<double> keyTimes;
    std::vector<double> strokeEnds;
    std::vector<double> ringOpacities;
    std::vector<double> frameOpacities;
    for (const double t : times) {
        const CaptureArrivalState state =
            CaptureArrivalState::state(t, style, false, false, false, false);
        keyTimes.push_back(t / duration);
        strokeEnds.push_back(m_shape.outline.strokeEnd(state.ringProgress));
        ringOpacities.push_back(state.ringOpacity);
        frameOpacities.push_back(state.frameOpacity);
    }
    const auto keyframes = [&](const QString& keyPath, const std::vector<double>& values) {
        return PresentationAnimation{keyPath, keyTimes, values,
                                     start,   duration, LayerTiming::linear()};
    };
    std::vector<PresentationAnimation> ring;
    ring.push_back(keyframes(LayerKey::strokeEnd, strokeEnds));
    ring.push_back(keyframes(LayerKey::opacity, ringOpacities));
    m_ring.addAnimationGroup(arrivalKey, std::move(ring));
    for (PresentationLayer* layer : {&m_keyline, &m_keyShadow, &m_contactShadow}) {
        layer->addAnimation(arrivalKey, keyframes(LayerKey::opacity, frameOpacities));
    }
}

void ShotFrameLayer::finishArrival() {
    for (PresentationLayer* layer : parts()) {
        layer->removeAllAnimations();
        layer->setValue(LayerKey::opacity, 1);
    }
    m_ring.setValue(LayerKey::strokeEnd, 1);
}

void ShotFrameLayer::apply(const CaptureArrivalState& state) {
    m_ring.setValue(LayerKey::strokeEnd, m_shape.outline.strokeEnd(state.ringProgress));
    m_ring.setValue(LayerKey::opacity, state.ringOpacity);
    for (PresentationLayer* layer : {&m_keyline, &m_keyShadow, &m_contactShadow}) {
        layer->setValue(LayerKey::opacity, state.frameOpacity);
    }
}

void ShotFrameLayer::setLifted(bool lifted, bool animated, bool reduceMotion) {
    m_lifted = lifted;
    const bool animate = animated && !reduceMotion;
    ShotLiftPresentation::set(*this, LayerKey::transform, lifted && !reduceMotion ? liftScale : 1.0,
                              animate);
    PresentationLayer* const shadows[] = {&m_keyShadow, &m_contactShadow};
    for (std::size_t i = 0; i < std::min(std::size(shadows), m_restingShadows.size()); ++i) {
        const Shadow& resting = m_restingShadows[i];
        ShotLiftPresentation::set(*shadows[i], shadowRadiusKey,
                                  resting.radius * (lifted ? liftedShadowRadius : 1.0), animate);
        ShotLiftPresentation::set(*shadows[i], shadowOpacityKey,
                                  double(resting.opacity) * (lifted ? liftedShadowOpacity : 1.0),
                                  animate);
    }
}

void ShotFrameLayer::draw(QPainter& painter, const Presented& shown, double time) const {
    if (shown.frame.isEmpty()) {
        return;
    }
    // A frame that moves (the full-screen shrink) outlines the size it has at each moment.
    const std::optional<Shape> moved = shown.frame.size() != m_shape.outline.imageBounds.size()
                                           ? std::optional<Shape>(std::in_place, shown.frame.size())
                                           : std::nullopt;
    const Shape& shape = moved ? *moved : m_shape;
    if (m_drawsShadows) {
        drawShadow(painter, shape, m_keyShadow, keyShadowStyle.offsetY, time);
        drawShadow(painter, shape, m_contactShadow, contactShadowStyle.offsetY, time);
    }
    const auto stroke = [&](const QPainterPath& path, QColor color, double width, double opacity) {
        color.setAlphaF(float(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
        painter.setPen(QPen(color, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    stroke(shape.keyline, m_keylineColor, 0.5, m_keyline.presentedValue(LayerKey::opacity, time));
    stroke(shape.outline.partialPath(m_ring.presentedValue(LayerKey::strokeEnd, time)), m_ringColor,
           1, m_ring.presentedValue(LayerKey::opacity, time));
}

// A shadow of another size than the configured one stretches the configured blur.
void ShotFrameLayer::drawShadow(QPainter& painter, const Shape& shape,
                                const PresentationLayer& shadow, double offsetY,
                                double time) const {
    const double opacity = shadow.presentedValue(LayerKey::opacity, time) *
                           shadow.presentedValue(shadowOpacityKey, time);
    if (opacity <= 0) {
        return;
    }
    const QImage& blurred = blurredShadow(shadow.presentedValue(shadowRadiusKey, time));
    const QRectF bounds = shape.shadow.boundingRect();
    const double margin =
        (blurred.width() / blurred.devicePixelRatio() - m_shape.shadow.boundingRect().width()) / 2;
    painter.save();
    painter.setClipPath(shape.shadowMask, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
    const QRectF target = bounds.adjusted(-margin, -margin, margin, margin).translated(0, offsetY);
    painter.drawImage(target, blurred);
    painter.restore();
}

const QImage& ShotFrameLayer::blurredShadow(double radius) const {
    const int quarterPoints = std::max(0, int(std::lround(radius * 4)));
    if (const auto found = m_blurredShadows.find(quarterPoints); found != m_blurredShadows.end()) {
        return found->second;
    }
    if (m_blurredShadows.size() > 24) {
        m_blurredShadows.clear(); // a lift plays through a few radii; keep only recent ones
    }
    // A shadow's radius is about two standard deviations of its blur. Soft shadows are blurred
    // at a reduced resolution, which their softness hides.
    const double sigma = quarterPoints / 8.0;
    const double resolution = std::min(1.0, 2.0 / std::max(sigma, 1e-6)) * std::min(m_scale, 2.0);
    const QRectF shape = m_shape.shadow.boundingRect();
    const double margin = std::ceil(3 * sigma + 1);
    const QSize pixels(int(std::ceil((shape.width() + 2 * margin) * resolution)),
                       int(std::ceil((shape.height() + 2 * margin) * resolution)));
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter shapePainter(&alpha);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.scale(resolution, resolution);
        shapePainter.translate(margin - shape.left(), margin - shape.top());
        shapePainter.fillPath(m_shape.shadow, Qt::black);
    }
    GaussianBlur::blurChannel(alpha, sigma * resolution);
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* from = alpha.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            to[x] = qRgba(0, 0, 0, from[x]);
        }
    }
    shadow.setDevicePixelRatio(resolution);
    return m_blurredShadows.emplace(quarterPoints, std::move(shadow)).first->second;
}

} // namespace vistrel
