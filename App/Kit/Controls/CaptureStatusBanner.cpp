#include "App/Kit/Controls/CaptureStatusBanner.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/SystemColors.h"
#include "App/Kit/Controls/CaptureReadinessPresentation.h"

#include <QPainter>

namespace vistrel {

CaptureStatusBanner::CaptureStatusBanner(QWidget* parent)
    : QPushButton(parent)
    , m_dotColor(SystemColors::green().resolved()) {
    setFlat(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont titleFont = font();
    titleFont.setPointSizeF(12);
    titleFont.setWeight(QFont::Medium);
    setFont(titleFont);
}

void CaptureStatusBanner::update(const CaptureReadinessPresentation& presentation) {
    setText(presentation.title);
    m_dotColor = presentation.color;
    setEnabled(presentation.needsPermission);
    setAccessibleName(text());
    QWidget::update();
}

// The disabled state changes neither colour: a banner that cannot be clicked looks the same.
void CaptureStatusBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_dotColor);
    painter.drawEllipse(QRectF(2, middle - 3, 6, 6));
    painter.setPen(Chrome::text().resolved(this));
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    painter.drawText(QPointF(18, middle - metrics.height() / 2 + metrics.ascent()), text());
}

} // namespace vistrel
