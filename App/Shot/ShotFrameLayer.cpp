#include "App/Shot/ShotFrameLayer.h"

#include "App/Shot/ShotLiftPresentation.h"
#include "VistrelKit/Palette/CaptureArrivalState.h"
#include "VistrelKit/Rendering/GaussianBlur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

const QString opacityKey = QStringLiteral("opacity");
const QString strokeEndKey = QStringLiteral("strokeEnd");
const QString shadowRadiusKey = QStringLiteral("shadowRadius");
const QString shadowOpacityKey = QStringLiteral("shadowOpacity");
const QString transformKey = QStringLiteral("transform");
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

ShotFrameLayer::ShotFrameLayer(QObject* parent)
    : PresentationLayer(parent)
    , m_outline(QRectF()) {
    setValue(transformKey, 1);
    m_ring.setValue(strokeEndKey, 1);
    for (PresentationLayer* layer : sublayers()) {
        layer->setValue(opacityKey, 1);
        connect(layer, &PresentationLayer::changed, this, &PresentationLayer::changed);
    }
}

std::vector<PresentationLayer*> ShotFrameLayer::sublayers() {
    return {&m_keyShadow, &m_contactShadow, &m_keyline, &m_ring};
}

void ShotFrameLayer::setClock(Clock clock) {
    for (PresentationLayer* layer : sublayers()) {
        layer->setClock(clock);
    }
    PresentationLayer::setClock(std::move(clock));
}

void ShotFrameLayer::configure(const QRectF& imageBounds, bool dark, bool active, bool contrast,
                               bool reduceTransparency, double scale) {
    m_frame = imageBounds;
    m_scale = scale;
    const QRectF bounds(0, 0, imageBounds.width(), imageBounds.height());
    if (m_outline.imageBounds != bounds || m_outline.path.isEmpty()) {
        m_outline = ShotFrameOutline(bounds);
        m_keylinePath = roundedRect(bounds.adjusted(-1.25, -1.25, 1.25, 1.25), 7.25);
        m_shadowShape = roundedRect(bounds.adjusted(-1, -1, 1, 1), 7);
        m_shadowMask = QPainterPath();
        m_shadowMask.setFillRule(Qt::OddEvenFill);
        m_shadowMask.addRect(bounds.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach));
        m_shadowMask.addPath(m_shadowShape);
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
    emit changed();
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
        strokeEnds.push_back(m_outline.strokeEnd(state.ringProgress));
        ringOpacities.push_back(state.ringOpacity);
        frameOpacities.push_back(state.frameOpacity);
    }
    const auto keyframes = [&](const QString& keyPath, const std::vector<double>& values) {
        return PresentationAnimation{keyPath, keyTimes, values,
                                     start,   duration, LayerTiming::linear()};
    };
    m_ring.addAnimation(arrivalKey, keyframes(strokeEndKey, strokeEnds));
    m_ring.addAnimation(arrivalKey + QStringLiteral(".opacity"),
                        keyframes(opacityKey, ringOpacities));
    for (PresentationLayer* layer : {&m_keyline, &m_keyShadow, &m_contactShadow}) {
        layer->addAnimation(arrivalKey, keyframes(opacityKey, frameOpacities));
    }
}

void ShotFrameLayer::finishArrival() {
    for (PresentationLayer* layer : sublayers()) {
        layer->removeAllAnimations();
        layer->setValue(opacityKey, 1);
    }
    m_ring.setValue(strokeEndKey, 1);
}

void ShotFrameLayer::apply(const CaptureArrivalState& state) {
    m_ring.setValue(strokeEndKey, m_outline.strokeEnd(state.ringProgress));
    m_ring.setValue(opacityKey, state.ringOpacity);
    for (PresentationLayer* layer : {&m_keyline, &m_keyShadow, &m_contactShadow}) {
        layer->setValue(opacityKey, state.frameOpacity);
    }
}

void ShotFrameLayer::setLifted(bool lifted, bool animated, bool reduceMotion) {
    m_lifted = lifted;
    const bool animate = animated && !reduceMotion;
    ShotLiftPresentation::set(*this, transformKey, lifted && !reduceMotion ? liftScale : 1.0,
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

void ShotFrameLayer::paint(QPainter& painter, bool withShadows) const {
    if (m_frame.isEmpty()) {
        return;
    }
    const double time = now();
    const double scale = presentedValue(transformKey, time);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Into the layer's own coordinates: origin at the image's bottom left, y up.
    painter.translate(m_frame.center());
    painter.scale(scale, -scale);
    painter.translate(-m_frame.width() / 2, -m_frame.height() / 2);
    if (withShadows) {
        paintShadow(painter, m_keyShadow, keyShadowStyle.offsetY);
        paintShadow(painter, m_contactShadow, contactShadowStyle.offsetY);
    }
    const auto stroke = [&](const QPainterPath& path, QColor color, double width, double opacity) {
        color.setAlphaF(float(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
        painter.setPen(QPen(color, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    stroke(m_keylinePath, m_keylineColor, 0.5, m_keyline.presentedValue(opacityKey, time));
    stroke(m_outline.partialPath(m_ring.presentedValue(strokeEndKey, time)), m_ringColor, 1,
           m_ring.presentedValue(opacityKey, time));
    painter.restore();
}

void ShotFrameLayer::paintShadow(QPainter& painter, const PresentationLayer& shadow,
                                 double offsetY) const {
    const double time = now();
    const double opacity =
        shadow.presentedValue(opacityKey, time) * shadow.presentedValue(shadowOpacityKey, time);
    if (opacity <= 0) {
        return;
    }
    const QImage& blurred = blurredShadow(shadow.presentedValue(shadowRadiusKey, time));
    const QRectF shape = m_shadowShape.boundingRect();
    const double margin = (blurred.width() / blurred.devicePixelRatio() - shape.width()) / 2;
    painter.save();
    painter.setClipPath(m_shadowMask, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = shape.adjusted(-margin, -margin, margin, margin).translated(0, offsetY);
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
    const QRectF shape = m_shadowShape.boundingRect();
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
        shapePainter.fillPath(m_shadowShape, Qt::black);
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
