#pragma once

#include "VistrelKit/Document/ImagePreviewGeometry.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace vistrel {

// The shot's rendered output fitted into the view, with the region to recognise drawn over
// it. A drag over the image chooses a new region, reported in output pixels once the mouse is
// released; Escape clears it. The owner sets the image, its pixel size and the region.
class TextRegionPreview : public QWidget {
    Q_OBJECT

public:
    explicit TextRegionPreview(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(QImage image);
    PixelSize pixels() const { return m_pixels; }
    void setPixels(PixelSize pixels);
    const std::optional<PixelRect>& region() const { return m_region; }
    void setRegion(std::optional<PixelRect> region);

signals:
    // A completed drag that selected some pixels.
    void regionSelected(const vistrel::PixelRect& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Recomputed for every draw and event, so a resize needs nothing else.
    ImagePreviewGeometry geometry() const;
    std::optional<PixelRect> selectionTo(const QPointF& pointer) const;

    QImage m_image;
    PixelSize m_pixels{1, 1};
    std::optional<PixelRect> m_region;
    std::optional<QPointF> m_anchor; // only during a drag
};

} // namespace vistrel
