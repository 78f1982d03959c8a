#include "App/Library/RecentElidedLabel.h"

#include <QPainter>

namespace vistrel {

RecentElidedLabel::RecentElidedLabel(const QFont& font, ChromeColor color, QWidget* parent)
    : QWidget(parent)
    , m_color(std::move(color)) {
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RecentElidedLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void RecentElidedLabel::setColor(ChromeColor color) {
    m_color = std::move(color);
    update();
}

void RecentElidedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QSize RecentElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 2, metrics.height()};
}

QSize RecentElidedLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).height()};
}

void RecentElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_color.resolved(this));
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(m_alignment | Qt::AlignVCenter), shown);
}

} // namespace vistrel
