#include "App/Kit/Pictures/Glyph.h"

#include <QIconEngine>
#include <QPainter>

namespace vistrel {

namespace {

class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(Glyph glyph, QColor tint)
        : m_glyph(std::move(glyph))
        , m_tint(tint) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        m_glyph.paint(*painter, rect, m_tint);
        painter->restore();
    }
    QIconEngine* clone() const override { return new GlyphIconEngine(m_glyph, m_tint); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

private:
    Glyph m_glyph;
    QColor m_tint;
};

} // namespace

Glyph::Glyph(QString name, double box, Drawing drawing)
    : m_name(std::move(name))
    , m_box(box)
    , m_drawing(std::make_shared<const Drawing>(std::move(drawing))) {
}

void Glyph::paint(QPainter& painter, const QRectF& rect, const QColor& tint) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / m_box, rect.height() / m_box);
    painter.setPen(QPen(tint, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    (*m_drawing)(painter, tint);
    painter.restore();
}

QIcon Glyph::icon(const QColor& tint) const {
    return QIcon(new GlyphIconEngine(*this, tint));
}

} // namespace vistrel
