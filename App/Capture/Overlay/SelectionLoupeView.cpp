#include "App/Capture/Overlay/SelectionLoupeView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromeFont.h"

#include "VistrelKit/Selection/SelectionLoupeGeometry.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace vistrel {

namespace {

constexpr double square = 120;
constexpr double pointsPerPixel = 9;
constexpr int tileRadius = 7;

// Digits of one width, so that the coordinates do not shift as the pointer moves.
const QFont& labelFont() {
    static const QFont font = ChromeFont::tabularDigits(11);
    return font;
}

} // namespace

SelectionLoupeView::SelectionLoupeView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void SelectionLoupeView::update(const QImage& image, const Placement& placement,
                                std::optional<PixelSize> selectionSize) {
    m_scale = placement.scale;
    m_selectionSize = selectionSize;
    m_pixel = SelectionLoupeGeometry::pixel(placement.point, placement.displayBounds,
                                            {image.width(), image.height()});
    const QPoint centre(static_cast<int>(m_pixel.x), static_cast<int>(m_pixel.y));
    const QRect tileRect = QRect(centre.x() - tileRadius, centre.y() - tileRadius,
                                 2 * tileRadius + 1, 2 * tileRadius + 1)
                               .intersected(image.rect());
    m_tile = image.copy(tileRect);
    m_tileOrigin = tileRect.topLeft() - centre;
    if (image.rect().contains(centre)) {
        const QRgb rgb = image.pixel(centre);
        m_sample = QColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
        m_hex = QString::asprintf("#%02X%02X%02X", qRed(rgb), qGreen(rgb), qBlue(rgb));
    }

    const double height = selectionSize ? tallHeight : compactHeight;
    m_frame = SelectionLoupeGeometry::frame(placement.point, {width, height}, placement.visible);
    const QRectF widgetFrame(m_frame.minX() - shadowMargin,
                             placement.viewHeight - m_frame.maxY() - shadowMargin,
                             width + 2 * shadowMargin, height + 2 * shadowMargin);
    setGeometry(widgetFrame.toAlignedRect());
    show();
    raise();
    QWidget::update();
}

bool SelectionLoupeView::hasDarkCentreFrame() const {
    return 0.2126 * m_sample.redF() + 0.7152 * m_sample.greenF() + 0.0722 * m_sample.blueF() > 0.5;
}

bool SelectionLoupeView::isDarkAppearance() const {
    return ChromeEnvironment::shared().isDark();
}

// The parts that stay while the pointer moves: the square's shadow, the panel, the outline.
QImage SelectionLoupeView::chrome(double height, bool dark, double ratio) const {
    const ChromeKey key{height, dark, ratio};
    if (m_chromeKey == key)
        return m_chrome;
    QImage image(QSize(qCeil((width + 2 * shadowMargin) * ratio),
                       qCeil((height + 2 * shadowMargin) * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(shadowMargin, shadowMargin);
    // Black at 0.25, 4 points down, spread over 16 points.
    for (int step = 8; step >= 1; --step) {
        const double spread = step * 2.0;
        QPainterPath halo;
        halo.addRoundedRect(QRectF(-spread / 2, 4 - spread / 2, square + spread, square + spread),
                            14 + spread / 2, 14 + spread / 2);
        painter.fillPath(halo, QColor::fromRgbF(0, 0, 0, 0.25 / 8 * (1 - step / 9.0)));
    }
    // The kit's surface, opaque, so that the screen beneath never runs into the text.
    const Appearance appearance = dark ? Appearance::dark : Appearance::light;
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0.5, 126.5, width - 1, height - 127), 8, 8);
    painter.fillPath(panel, Chrome::surface().resolved(appearance));
    painter.setPen(QPen(Chrome::stroke().resolved(appearance), 1));
    painter.drawPath(panel);
    m_chrome = image;
    m_chromeKey = key;

    m_ring = QImage(QSize(qCeil(square * ratio), qCeil(square * ratio)),
                    QImage::Format_ARGB32_Premultiplied);
    m_ring.setDevicePixelRatio(ratio);
    m_ring.fill(Qt::transparent);
    QPainter ring(&m_ring);
    ring.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0.5, 0.5, square - 1, square - 1), 14, 14);
    ring.setPen(QPen(dark ? QColor::fromRgbF(1, 1, 1, 0.6) : QColor::fromRgbF(0, 0, 0, 0.2), 1));
    ring.drawPath(shape);
    return image;
}

// The magnified pixels, cut to the rounded square.
QImage SelectionLoupeView::magnifier(double ratio) const {
    QImage image(QSize(qCeil(square * ratio), qCeil(square * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor::fromRgbF(0.25, 0.25, 0.25));
    QPainter painter(&image);
    const double mid = square / 2;
    if (!m_tile.isNull()) {
        const QRectF tileRect(mid + (m_tileOrigin.x() - 0.5) * pointsPerPixel,
                              mid + (m_tileOrigin.y() - 0.5) * pointsPerPixel,
                              m_tile.width() * pointsPerPixel, m_tile.height() * pointsPerPixel);
        painter.drawImage(tileRect, m_tile);
    }
    if (m_scale * pointsPerPixel >= 6) {
        // Lines as thin rectangles: the stroker costs far more than the fill.
        const QColor grid = QColor::fromRgbF(0.5, 0.5, 0.5, 0.25);
        const double line = 1 / m_scale;
        for (int k = -tileRadius; k <= tileRadius; ++k) {
            const double offset = mid + (k + 0.5) * pointsPerPixel - line / 2;
            painter.fillRect(QRectF(offset, 0, line, square), grid);
            painter.fillRect(QRectF(0, offset, square, line), grid);
        }
    }
    painter.setPen(QPen(hasDarkCentreFrame() ? Qt::black : Qt::white, 1));
    painter.drawRect(QRectF(mid - 4.5, mid - 4.5, pointsPerPixel, pointsPerPixel));
    if (m_mask.size() != image.size()) {
        m_mask = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
        m_mask.setDevicePixelRatio(ratio);
        m_mask.fill(Qt::transparent);
        QPainter mask(&m_mask);
        mask.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0.5, 0.5, square - 1, square - 1), 14, 14);
        mask.fillPath(shape, Qt::black);
    }
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPointF(0, 0), m_mask);
    return image;
}

void SelectionLoupeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    const double height = m_selectionSize ? tallHeight : compactHeight;
    const bool dark = isDarkAppearance();
    const QColor outline = dark ? QColor::fromRgbF(1, 1, 1, 0.6) : QColor::fromRgbF(0, 0, 0, 0.2);
    painter.drawImage(QPointF(0, 0), chrome(height, dark, ratio));
    painter.translate(shadowMargin, shadowMargin);
    painter.drawImage(QPointF(0, 0), magnifier(ratio));

    painter.drawImage(QPointF(0, 0), m_ring);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFont& font = labelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QColor text = Chrome::text().resolved(dark ? Appearance::dark : Appearance::light);
    painter.setPen(text);
    // Each line's box ends 143 points (plus 16 per earlier line) below the top.
    double lineBottom = 143;
    const auto drawLine = [&](double x, const QString& text) {
        painter.drawText(QPointF(x, lineBottom - metrics.descent()), text);
    };
    drawLine(9, QStringLiteral("x %1  y %2").arg(qint64(m_pixel.x)).arg(qint64(m_pixel.y)));
    if (m_selectionSize) {
        lineBottom += 16;
        drawLine(9, QStringLiteral("W %1 \u00D7 H %2")
                        .arg(m_selectionSize->width)
                        .arg(m_selectionSize->height));
    }
    lineBottom += 16;
    QPainterPath swatch;
    swatch.addRoundedRect(QRectF(9.5, lineBottom - 11.5, 9, 9), 2, 2);
    painter.fillPath(swatch, m_sample);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(swatch);
    painter.setPen(text);
    drawLine(25, m_hex);
}

} // namespace vistrel
