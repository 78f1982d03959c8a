#include "App/Settings/InsetCardView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"

#include <QPainter>
#include <QPainterPath>

namespace vistrel {

namespace {
constexpr double cornerRadius = 10;
}

InsetCardView::InsetCardView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void InsetCardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(card, Chrome::context().resolved());
    painter.strokePath(card, QPen(Chrome::stroke().resolved(), 1));
}

} // namespace vistrel
