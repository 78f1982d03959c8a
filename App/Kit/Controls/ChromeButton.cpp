#include "App/Kit/Controls/ChromeButton.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/InterfaceMotion.h"
#include "App/Kit/Motion/WidgetLayer.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace vistrel {

namespace {

constexpr double cornerRadius = 6;
constexpr double side = 34;
const QString highlightKey = QStringLiteral("controlHighlight");

bool increaseContrast() {
    return ChromeEnvironment::shared().options().increaseContrast;
}

QFont captionFont(bool primary) {
    QFont font;
    font.setPixelSize(12);
    font.setWeight(primary ? QFont::DemiBold : QFont::Medium);
    return font;
}

} // namespace

ChromeButton::ChromeButton(QWidget* parent)
    : PressFeedbackButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    buttonLayer().setCornerRadius(cornerRadius);
    Chrome::observeAccessibilityChanges(this, [this] { updateSurface(false); });
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
            [this] { updateSurface(false); });
}

ChromeButton::ChromeButton(const QString& symbol, const QString& label, QWidget* parent)
    : ChromeButton(parent) {
    m_image = SymbolImage::named(symbol);
    setToolTip(label);
    setAccessibleName(label);
    setAccessibleDescription(label);
    setFixedSize(static_cast<int>(side), static_cast<int>(side));
}

void ChromeButton::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateSurface(true);
}

void ChromeButton::setGlyphSize(double size) {
    if (size == m_glyphSize)
        return;
    m_glyphSize = size;
    update();
}

void ChromeButton::setPrimary(bool primary) {
    if (primary == m_primary)
        return;
    m_primary = primary;
    updateSurface(false);
    updateGeometry(); // a primary caption is set in a bolder weight
    update();
}

void ChromeButton::setCaption(std::optional<QString> caption) {
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    updateGeometry();
    update();
}

void ChromeButton::setImage(std::optional<Glyph> image) {
    m_image = std::move(image);
    update();
}

void ChromeButton::setContentTint(std::optional<ChromeColor> tint) {
    m_contentTint = std::move(tint);
    update();
}

double ChromeButton::surfaceAlpha() const {
    const bool contrast = increaseContrast();
    if (m_primary) {
        if (!isEnabled())
            return 0.25;
        if (isHighlighted())
            return 0.82;
        return m_hovering ? 0.92 : 1.0;
    }
    if (isHighlighted())
        return contrast ? 0.28 : 0.16;
    if (m_selected)
        return contrast ? 0.22 : 0.12;
    if (m_hovering && isEnabled())
        return contrast ? 0.12 : 0.08;
    return 0;
}

double ChromeButton::glyphOpacity() const {
    const bool contrast = increaseContrast();
    if (!isEnabled())
        return contrast ? 0.4 : 0.28;
    return m_primary || m_selected || m_hovering || isHighlighted() || contrast ? 1.0 : 0.82;
}

void ChromeButton::updateSurface(bool animated) {
    WidgetLayer& layer = buttonLayer();
    const QColor target = Chrome::text().withAlpha(surfaceAlpha()).resolved(this);
    const QColor onScreen = layer.presentedBackgroundColor();
    layer.setBackgroundColor(target);
    if (animated && Chrome::shouldAnimate(this)) {
        LayerAnimation fade{.duration = isHighlighted() ? 0.065 : 0.12,
                            .timing = LayerTiming::easeOut(),
                            .backgroundColor = std::pair{onScreen, target}};
        layer.addAnimation(highlightKey, fade);
    } else {
        layer.removeAnimation(highlightKey);
    }
    update();
}

void ChromeButton::showSuccess() {
    if (!window() || !window()->isVisible() || !isVisible())
        return;
    if (!m_successOriginal)
        m_successOriginal = std::pair{m_image, m_contentTint};
    const qint64 generation = ++m_successGeneration;
    setImage(SymbolImage::named(QStringLiteral("checkmark")));
    setContentTint(Chrome::linearIndigo());
    InterfaceMotion::confirm(this);
    QTimer::singleShot(900, this, [this, generation] { restoreAfterSuccess(generation); });
}

void ChromeButton::restoreAfterSuccess(qint64 generation) {
    if (generation != m_successGeneration || !m_successOriginal)
        return;
    auto [image, tint] = *std::exchange(m_successOriginal, std::nullopt);
    setImage(std::move(image));
    setContentTint(std::move(tint));
}

QSize ChromeButton::sizeHint() const {
    if (!m_caption)
        return {static_cast<int>(side), static_cast<int>(side)};
    const double captionWidth = QFontMetricsF(captionFont(m_primary)).horizontalAdvance(*m_caption);
    return {static_cast<int>(std::ceil(captionWidth) + 38), static_cast<int>(side)};
}

void ChromeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buttonLayer().paintBackground(painter);
    const QRectF bounds = rect();
    const bool contrast = increaseContrast();
    if (contrast && (m_selected || isHighlighted())) {
        QPainterPath outline;
        outline.addRoundedRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5), cornerRadius, cornerRadius);
        painter.strokePath(outline, QPen(palette().color(QPalette::WindowText), 1.5));
    }
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(bounds.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        painter.strokePath(ring, QPen(Chrome::linearIndigo().withAlpha(0.8).resolved(this), 2));
    }
    if (!m_image)
        return;
    const QColor glyphColor = m_primary ? Chrome::inverseText().resolved(this)
                                        : m_contentTint.value_or(Chrome::text()).resolved(this);
    const double centreX = m_caption ? bounds.left() + 16 : bounds.center().x();
    const QRectF glyph(centreX - m_glyphSize / 2, bounds.center().y() - m_glyphSize / 2,
                       m_glyphSize, m_glyphSize);
    painter.setOpacity(glyphOpacity());
    m_image->paint(painter, glyph, glyphColor);
    painter.setOpacity(1);
    if (!m_caption)
        return;
    QColor captionColor = m_primary     ? Chrome::inverseText().resolved(this)
                          : isEnabled() ? Chrome::text().resolved(this)
                                        : palette().color(QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(captionColor);
    painter.setFont(captionFont(m_primary));
    const QFontMetricsF metrics(painter.font());
    const QPointF origin(bounds.left() + 30,
                         bounds.center().y() - metrics.height() / 2 + metrics.ascent());
    painter.drawText(origin, *m_caption);
}

void ChromeButton::enterEvent(QEnterEvent* event) {
    PressFeedbackButton::enterEvent(event);
    m_hovering = true;
    updateSurface(true);
}

void ChromeButton::leaveEvent(QEvent* event) {
    PressFeedbackButton::leaveEvent(event);
    m_hovering = false;
    updateSurface(true);
}

void ChromeButton::hideEvent(QHideEvent* event) {
    PressFeedbackButton::hideEvent(event);
    m_hovering = false;
    updateSurface(false);
}

void ChromeButton::changeEvent(QEvent* event) {
    PressFeedbackButton::changeEvent(event);
    // A palette change comes with a change of the appearance the button draws in.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        updateSurface(false);
    else if (event->type() == QEvent::ParentChange) {
        if (!window())
            m_hovering = false;
        updateSurface(false);
    }
}

void ChromeButton::highlightChanged() {
    updateSurface(true);
}

} // namespace vistrel
