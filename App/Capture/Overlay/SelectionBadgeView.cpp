#include "App/Capture/Overlay/SelectionBadgeView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextOption>

namespace vistrel {

SelectionBadgeView::SelectionBadgeView(SelectionAppearance appearance, QWidget* parent)
    : QWidget(parent)
    , m_appearance(std::move(appearance)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

QSizeF SelectionBadgeView::measure(const QList<Run>& runs) {
    double width = 0, height = 0;
    for (const Run& run : runs) {
        const QFontMetricsF metrics(run.font);
        width += metrics.horizontalAdvance(run.text);
        height = std::max(height, metrics.height());
    }
    return {width, height};
}

bool SelectionBadgeView::apply(const Content& content, const QRectF& rect) {
    const bool reduceTransparency = m_appearance.reduceTransparency();
    const bool increaseContrast = m_appearance.increaseContrast();
    const QRect frame = rect.adjusted(-1, -1, 1, 1).toAlignedRect();
    const bool unchanged = m_content == content && size() == frame.size() &&
                           m_reduceTransparency == reduceTransparency &&
                           m_increaseContrast == increaseContrast;
    m_content = content;
    m_reduceTransparency = reduceTransparency;
    m_increaseContrast = increaseContrast;
    setGeometry(frame);
    show();
    if (!unchanged)
        update();
    return !unchanged;
}

void SelectionBadgeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_cornerRadius, m_cornerRadius);
    const bool opaque = m_appearance.reduceTransparency();
    painter.fillPath(shape, QColor::fromRgbF(0.12f, 0.12f, 0.12f, opaque ? 1.0f : 0.94f));
    const double outline = m_appearance.increaseContrast() ? 0.65 : 0.16;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, outline), 1 / m_content.scale));
    painter.drawPath(shape);

    const QRectF textRect = m_content.textRect.translated(1, 1);
    if (m_content.pointText) {
        double x = textRect.x();
        for (const Run& run : m_content.runs) {
            const QFontMetricsF metrics(run.font);
            painter.setFont(run.font);
            painter.setPen(run.color);
            painter.drawText(QPointF(x, textRect.y() + metrics.ascent()), run.text);
            x += metrics.horizontalAdvance(run.text);
        }
        return;
    }
    if (m_content.runs.isEmpty())
        return;
    const Run& run = m_content.runs.front();
    painter.setFont(run.font);
    painter.setPen(run.color);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, run.text);
}

} // namespace vistrel
