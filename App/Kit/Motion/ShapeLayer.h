#pragma once

#include "App/Kit/Motion/PresentationLayer.h"

#include <QColor>

namespace vistrel {

// A layer that draws its "path" (in its own space, y up, with the path's fill rule): filled,
// then stroked, each only when its colour is not transparent. The path animates like any
// path-valued key.
class ShapeLayer : public PresentationLayer {
    Q_OBJECT

public:
    explicit ShapeLayer(const QString& name = {}, QObject* parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);
    QColor strokeColor() const { return m_stroke; }
    void setStrokeColor(const QColor& color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

protected:
    void draw(QPainter& painter, const Presented& shown, double time) const override;

private:
    QColor m_fill = Qt::transparent;
    QColor m_stroke = Qt::transparent;
    double m_lineWidth = 1;
};

} // namespace vistrel
