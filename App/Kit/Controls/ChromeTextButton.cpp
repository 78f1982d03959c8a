#include "App/Kit/Controls/ChromeTextButton.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vistrel {

namespace {
constexpr double dotSize = 7;
constexpr double dotAdvance = 13;
} // namespace

ChromeTextButton::ChromeTextButton(const QString& title, QWidget* parent)
    : PressFeedbackButton(parent) {
    setText(title);
    QFont buttonFont = font();
    buttonFont.setPixelSize(12);
    buttonFont.setWeight(QFont::Medium);
    setFont(buttonFont);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    Chrome::observeAccessibilityChanges(this, [this] { update(); });
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
            [this] { update(); });
}

void ChromeTextButton::setEmphasized(bool emphasized) {
    m_emphasized = emphasized;
    update();
}

void ChromeTextButton::setMinimal(bool minimal) {
    m_minimal = minimal;
    update();
}

void ChromeTextButton::setLeadingDotColor(std::optional<QColor> color) {
    m_leadingDotColor = std::move(color);
    updateGeometry();
    update();
}

double ChromeTextButton::fillAlpha() const {
    if (m_emphasized) {
        if (!isEnabled())
            return 0.3;
        return isHighlighted() ? 0.8 : 1.0;
    }
    if (isHighlighted())
        return 0.12;
    if (m_hovering && isEnabled())
        return 0.085;
    return m_minimal ? 0 : 0.055;
}

QSize ChromeTextButton::sizeHint() const {
    const double titleWidth = QFontMetricsF(font()).horizontalAdvance(text());
    const double width = std::ceil(titleWidth) + 28 + (m_leadingDotColor ? dotAdvance : 0);
    return {static_cast<int>(width), 32};
}

void ChromeTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath pill;
    pill.addRoundedRect(bounds.adjusted(1, 1, -1, -1), 6, 6);
    painter.fillPath(pill, Chrome::text().withAlpha(fillAlpha()).resolved(this));
    if (ChromeEnvironment::shared().options().increaseContrast) {
        QColor outline = palette().color(QPalette::WindowText);
        outline.setAlphaF(0.6f);
        painter.strokePath(pill, QPen(outline, 1));
    }
    if (hasFocus())
        painter.strokePath(pill, QPen(Chrome::linearIndigo().withAlpha(0.8).resolved(this), 2));

    const QFontMetricsF metrics(font());
    const double titleWidth = metrics.horizontalAdvance(text());
    double x = bounds.center().x() - (titleWidth + (m_leadingDotColor ? dotAdvance : 0)) / 2;
    if (m_leadingDotColor) {
        QColor dot = *m_leadingDotColor;
        dot.setAlphaF(isEnabled() ? 1.0f : 0.3f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(x, bounds.center().y() - dotSize / 2, dotSize, dotSize));
        x += dotAdvance;
    }
    // An emphasised button keeps its light title when disabled: the palette's disabled grey
    // would vanish into the faded fill.
    const QColor titleColor = m_emphasized ? Chrome::inverseText().resolved(this)
                              : !isEnabled()
                                  ? palette().color(QPalette::Disabled, QPalette::ButtonText)
                                  : Chrome::text().resolved(this);
    painter.setPen(titleColor);
    painter.setFont(font());
    painter.drawText(QPointF(x, bounds.center().y() - metrics.height() / 2 + metrics.ascent()),
                     text());
}

void ChromeTextButton::enterEvent(QEnterEvent* event) {
    PressFeedbackButton::enterEvent(event);
    m_hovering = true;
    update();
}

void ChromeTextButton::leaveEvent(QEvent* event) {
    PressFeedbackButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void ChromeTextButton::hideEvent(QHideEvent* event) {
    PressFeedbackButton::hideEvent(event);
    m_hovering = false;
}

} // namespace vistrel
