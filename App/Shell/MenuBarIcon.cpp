#include "App/Shell/MenuBarIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace vistrel {

namespace {

constexpr qreal designSize = 22;

// One corner of the viewfinder, drawn from the end of one arm round to the end of the other.
void addCorner(QPainterPath& path, QPointF from, QPointF bend, QPointF to) {
    constexpr qreal radius = 1.5;
    const QPointF in = (from - bend) / QLineF(from, bend).length();
    const QPointF out = (to - bend) / QLineF(bend, to).length();
    path.moveTo(from);
    path.lineTo(bend + in * radius);
    path.quadTo(bend, bend + out * radius);
    path.lineTo(to);
}

class MenuBarIconEngine : public QIconEngine {
public:
    explicit MenuBarIconEngine(QColor ink)
        : m_ink(ink) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / designSize, rect.height() / designSize);
        QPainterPath corners;
        addCorner(corners, {3, 8}, {3, 3}, {8, 3});
        addCorner(corners, {14, 3}, {19, 3}, {19, 8});
        addCorner(corners, {19, 14}, {19, 19}, {14, 19});
        addCorner(corners, {8, 19}, {3, 19}, {3, 14});
        painter->setPen(QPen(m_ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(corners);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_ink);
        painter->drawEllipse(QPointF(11, 11), 2.6, 2.6);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap picture(size * scale);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            paint(&painter, picture.rect(), mode, state);
        }
        picture.setDevicePixelRatio(scale);
        return picture;
    }

    QIconEngine* clone() const override { return new MenuBarIconEngine(m_ink); }

private:
    QColor m_ink;
};

} // namespace

QIcon menuBarIcon(const QColor& ink) {
    return QIcon(new MenuBarIconEngine(ink));
}

} // namespace vistrel
