#include "App/Kit/Controls/CaptureStatusChip.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QVariantAnimation>

namespace vistrel {

CaptureStatusChip::CaptureStatusChip(QWidget* parent)
    : QLabel(parent)
    , m_pulse(new QVariantAnimation(this)) {
    QFont chipFont = font();
    chipFont.setPointSizeF(10);
    chipFont.setWeight(QFont::Medium);
    setFont(chipFont);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(8, 2, 8, 2);
    m_pulse->setDuration(420);
    m_pulse->setStartValue(1.0);
    m_pulse->setEndValue(0.0);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_status)
            paintWith(color(*m_status), value.toDouble());
    });
    update(ReplacementRowStatus::unknown);
}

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

QColor CaptureStatusChip::color(ReplacementRowStatus status) {
    switch (status) {
    case ReplacementRowStatus::systemOwned:
        return QColor(0xF5, 0x9E, 0x0B);
    case ReplacementRowStatus::ready:
        return QColor(0x16, 0xA3, 0x4A);
    case ReplacementRowStatus::conflict:
        return QColor(0xDC, 0x26, 0x26);
    case ReplacementRowStatus::unknown:
        break;
    }
    return Chrome::secondary().resolved();
}

void CaptureStatusChip::update(ReplacementRowStatus status) {
    const bool changed = m_status && *m_status != status;
    m_status = status;
    setText(title(status));
    paintWith(color(status), 0.0);
    if (changed && Chrome::shouldAnimate(this))
        m_pulse->start();
}

// A tinted pill; `emphasis` lifts the fill for the pulse.
void CaptureStatusChip::paintWith(const QColor& color, double emphasis) {
    QColor fill = color;
    fill.setAlphaF(0.14 + 0.26 * emphasis);
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; }")
                      .arg(color.name(), fill.name(QColor::HexArgb)));
}

} // namespace vistrel
