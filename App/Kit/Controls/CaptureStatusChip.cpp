#include "App/Kit/Controls/CaptureStatusChip.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/SystemColors.h"
#include "App/Kit/Motion/PresentationLayer.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vistrel {

namespace {

constexpr double pulseFrom = 0.94;
constexpr double springMass = 1;
constexpr double springStiffness = 240;
constexpr double springDamping = 20;

} // namespace

const QString CaptureStatusChip::pulseKey = QStringLiteral("readiness");

CaptureStatusChip::CaptureStatusChip(QWidget* parent)
    : QLabel(parent)
    , m_layer(std::make_unique<PresentationLayer>(QStringLiteral("chip"))) {
    QFont chipFont = font();
    chipFont.setPointSizeF(10);
    chipFont.setWeight(QFont::Medium);
    setFont(chipFont);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_layer.get(), &PresentationLayer::changed, this, qOverload<>(&QWidget::update));
}

CaptureStatusChip::~CaptureStatusChip() = default;

QString CaptureStatusChip::title(ReplacementRowStatus status) {
    switch (status) {
    case ReplacementRowStatus::systemOwned:
        return L10n::keyStatusSystem();
    case ReplacementRowStatus::ready:
        return L10n::keyStatusReady();
    case ReplacementRowStatus::conflict:
        return L10n::keyStatusConflict();
    case ReplacementRowStatus::unknown:
        break;
    }
    return L10n::keyStatusUnknown();
}

const ChromeColor& CaptureStatusChip::color(ReplacementRowStatus status) {
    switch (status) {
    case ReplacementRowStatus::systemOwned:
    case ReplacementRowStatus::conflict:
        return SystemColors::orange();
    case ReplacementRowStatus::ready:
        return SystemColors::green();
    case ReplacementRowStatus::unknown:
        break;
    }
    return Chrome::secondary();
}

double CaptureStatusChip::pulseDuration() {
    // Until the spring's envelope has fallen below a thousandth of the 6 % it moves.
    const double omega = std::sqrt(springStiffness / springMass);
    const double zeta = springDamping / (2 * std::sqrt(springStiffness * springMass));
    return std::log(1000.0) / (zeta * omega);
}

void CaptureStatusChip::update(ReplacementRowStatus status) {
    setText(title(status));
    const bool reduceMotion = ChromeEnvironment::shared().options().reduceMotion;
    if (m_previous && *m_previous != status && !reduceMotion)
        m_layer->addAnimation(
            pulseKey, PresentationAnimation::basic(
                          LayerKey::transform, pulseFrom, 1, m_layer->now(), pulseDuration(),
                          LayerTiming::spring(springMass, springStiffness, springDamping)));
    // Read now, not remembered: a pulse still running when the user asked stops.
    if (reduceMotion)
        m_layer->removeAnimation(pulseKey);
    m_previous = status;
    updateGeometry();
    QWidget::update();
}

QSize CaptureStatusChip::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 12,
                 int(std::ceil(metrics.height())) + 6);
}

void CaptureStatusChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const double scale = m_layer->presentedValue(LayerKey::transform);
    painter.translate(bounds.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    const QColor ink =
        m_previous ? color(*m_previous).resolved(this) : Chrome::secondary().resolved(this);
    QColor tint = ink;
    tint.setAlphaF(0.1);
    QPainterPath pill;
    pill.addRoundedRect(bounds, 5, 5);
    painter.fillPath(pill, tint);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(bounds, Qt::AlignCenter, text());
}

} // namespace vistrel
