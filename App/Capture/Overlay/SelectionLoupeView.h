#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

namespace vistrel {

// The magnifier beside the pointer: the 15 by 15 image pixels around it at 9 points per pixel
// with a pixel grid and a frame round the centre pixel, and under it the pixel's coordinates,
// the selection's size in pixels and the centre colour. It never takes the pointer.
class SelectionLoupeView : public QWidget {
    Q_OBJECT

public:
    // The magnifier square and the panel under it, in points; the widget adds room for the
    // square's shadow around them.
    static constexpr double width = 180;
    static constexpr double compactHeight = 166;
    static constexpr double tallHeight = 182;
    static constexpr double shadowMargin = 24;

    explicit SelectionLoupeView(QWidget* parent = nullptr);

    struct Placement {
        Point point;        // the pointer, overlay view space (y upward)
        Rect displayBounds; // the overlay's bounds
        Rect visible;       // where the loupe may go, overlay view space
        double scale = 1;   // device pixels per point
        double viewHeight = 0;
    };
    // Places the loupe, samples the image and shows it.
    void update(const QImage& image, const Placement& placement,
                std::optional<PixelSize> selectionSize);

    // The loupe's frame without its shadow room, overlay view space.
    const Rect& loupeFrame() const { return m_frame; }
    PixelPoint pixel() const { return m_pixel; }
    QColor sample() const { return m_sample; }
    const QString& hex() const { return m_hex; }
    // Whether the centre frame is drawn black (over a light pixel) or white.
    bool hasDarkCentreFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct ChromeKey {
        double height = 0;
        bool dark = false;
        double ratio = 0;
        bool operator==(const ChromeKey&) const = default;
    };

    bool isDarkAppearance() const;
    QImage chrome(double height, bool dark, double ratio) const;
    QImage magnifier(double ratio) const;

    QImage m_tile;
    QPoint m_tileOrigin;
    PixelPoint m_pixel;
    std::optional<PixelSize> m_selectionSize;
    QColor m_sample = Qt::black;
    QString m_hex = QStringLiteral("#000000");
    double m_scale = 1;
    Rect m_frame;
    mutable QImage m_chrome;
    mutable std::optional<ChromeKey> m_chromeKey;
    mutable QImage m_mask;
    // The square's outline, drawn over the magnified pixels.
    mutable QImage m_ring;
};

} // namespace vistrel
