#include "App/Kit/Pictures/VisualChoices.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "VistrelKit/Editing/AnnotationStyle.h"
#include "VistrelKit/Output/OutputStyle.h"

#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vistrel::VisualChoices {

namespace {

using Drawing = std::function<void(QPainter&)>;

// Draws a picture of `size` points in a space with its origin at the bottom left, y up,
// scaled to whatever rectangle the icon is asked to fill.
class PictureEngine final : public QIconEngine {
public:
    PictureEngine(QSizeF size, Drawing drawing)
        : m_size(size)
        , m_drawing(std::make_shared<const Drawing>(std::move(drawing))) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        painter->translate(rect.left(), rect.bottom() + 1);
        painter->scale(rect.width() / m_size.width(), -rect.height() / m_size.height());
        (*m_drawing)(*painter);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    QSize actualSize(const QSize&, QIcon::Mode, QIcon::State) override { return m_size.toSize(); }
    QIconEngine* clone() const override { return new PictureEngine(*this); }

private:
    QSizeF m_size;
    std::shared_ptr<const Drawing> m_drawing;
};

QIcon picture(QSizeF size, Drawing drawing) {
    return QIcon(new PictureEngine(size, std::move(drawing)));
}

QColor text(double alpha = 1) {
    return Chrome::text().withAlpha(alpha).resolved();
}

QPainterPath rounded(QRectF rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath path;
    auto point = points.begin();
    path.moveTo(*point);
    for (++point; point != points.end(); ++point)
        path.lineTo(*point);
    if (closed)
        path.closeSubpath();
    return path;
}

QPen pen(double width, QColor color = text()) {
    return QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// A gradient from `from` to `to` across `rect` at `degrees` from the x axis, y up.
void fillGradient(QPainter& painter, QRectF rect, QColor from, QColor to, double degrees) {
    const double radians = degrees * M_PI / 180;
    const QPointF direction(std::cos(radians), std::sin(radians));
    const double reach =
        (rect.width() * std::abs(direction.x()) + rect.height() * std::abs(direction.y())) / 2;
    QLinearGradient gradient(rect.center() - direction * reach, rect.center() + direction * reach);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(rect, gradient);
}

// Text in the y-up picture space: `origin` is the bottom left of its line.
void drawText(QPainter& painter, QPointF origin, const QString& string, const QFont& font,
              QColor color, std::optional<double> outline = std::nullopt) {
    painter.save();
    const QFontMetricsF metrics(font);
    painter.scale(1, -1);
    QPainterPath path;
    path.addText(QPointF(origin.x(), -origin.y() - metrics.descent()), font, string);
    if (outline)
        painter.strokePath(path, QPen(color, *outline / 2));
    else
        painter.fillPath(path, color);
    painter.restore();
}

QFont systemFont(double size, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

constexpr QRectF content(8, 5, 28, 16);

void drawOption(QPainter& p, Kind kind, int index) {
    p.fillPath(rounded({1, 1, 42, 24}, 4), Chrome::context().resolved());
    switch (kind) {
    case Kind::shape:
        p.strokePath(index == 0 ? [] {
            QPainterPath oval;
            oval.addEllipse(content);
            return oval;
        }()
                                : rounded(content, 2),
                     pen(2));
        break;
    case Kind::fill: {
        const QPainterPath box = rounded(content, 2);
        if (index == 1) {
            p.fillPath(box, text());
            break;
        }
        if (index == 2)
            p.fillPath(box, text(0.28));
        else if (index >= 3)
            p.fillPath(box, text());
        p.strokePath(box, pen(2));
        break;
    }
    case Kind::redaction:
        if (index == 0) {
            for (int c = 0; c < 7; ++c)
                for (int r = 0; r < 4; ++r)
                    p.fillRect(QRectF(7 + 4 * c, 5 + 4 * r, 4, 4),
                               text(((3 * c + r) % 5) * 0.125 + 0.15));
        } else if (index == 1) {
            for (const auto& [dx, dy] :
                 {std::pair{-2.0, -1.0}, {-1.0, -0.5}, {0.0, 0.0}, {1.0, 0.5}, {2.0, 1.0}})
                p.fillPath(rounded(content.adjusted(dx, dy, -dx, -dy), 5), text(0.12));
        } else {
            p.fillRect(content, text());
        }
        break;
    case Kind::dash: {
        QPen line = pen(2);
        if (index == 1)
            line.setDashPattern({2.5, 1.5}); // 5 on, 3 off at width 2
        else if (index >= 2)
            line.setDashPattern({0.5, 1.5}); // 1 on, 3 off
        p.setPen(line);
        p.drawLine(QPointF(7, 13), QPointF(36, 13));
        break;
    }
    case Kind::arrow:
        p.setPen(pen(2));
        p.drawLine(QPointF(7, 13), QPointF(36, 13));
        if (index == 0)
            p.strokePath(polygon({{28, 7}, {36, 13}, {28, 19}}, false), pen(2));
        else if (index == 2)
            p.fillPath(polygon({{25, 7}, {36, 13}, {25, 19}, {29, 13}}, true), text());
        else
            p.fillPath(polygon({{28, 7}, {36, 13}, {28, 19}}, true), text());
        break;
    case Kind::textBackground: {
        const QPainterPath box = rounded(content.adjusted(-2, -1, 2, 1), 3);
        if (index == 2)
            p.strokePath(box, pen(1));
        else if (index == 3 || index >= 5)
            p.fillPath(box, text(0.25));
        else if (index == 4) {
            p.fillPath(box, text(0.25));
            p.strokePath(box, pen(1));
        }
        drawText(p, {12, 4}, QStringLiteral("Aa"), systemFont(16, QFont::DemiBold), text(),
                 index == 1 ? std::optional(3.0) : std::nullopt);
        break;
    }
    case Kind::background:
        if (index == 0) {
            for (int c = 0; c < 7; ++c)
                for (int r = 0; r < 4; ++r)
                    p.fillRect(
                        QRectF(8 + 4 * c, 5 + 4 * r, 4, 4),
                        ((c + r) % 2 == 0 ? Chrome::stroke() : Chrome::surface()).resolved());
        } else if (index == 1) {
            p.fillRect(content, text());
        } else if (index == 2) {
            fillGradient(p, content, text(), Chrome::secondary().resolved(), 35);
        } else {
            p.fillRect(content, Chrome::secondary().resolved());
            // The mountain of a picture: the surface colour stands out on the secondary block.
            p.fillPath(polygon({{8, 6}, {20, 19}, {36, 6}}, true), Chrome::surface().resolved());
        }
        break;
    case Kind::layout: {
        std::vector<QRectF> boxes;
        if (index == 0)
            boxes = {{12, 14, 20, 7}, {12, 5, 20, 7}};
        else if (index == 1)
            boxes = {{6, 6, 15, 14}, {23, 6, 15, 14}};
        else if (index == 2)
            boxes = {{8, 14, 12, 7}, {23, 14, 12, 7}, {8, 5, 12, 7}, {23, 5, 12, 7}};
        else
            boxes = {{8, 9, 21, 12}, {17, 4, 20, 13}};
        for (std::size_t i = 0; i < boxes.size(); ++i)
            p.fillPath(rounded(boxes[i], 2), text(i == 0 ? 0.9 : 0.45));
        break;
    }
    case Kind::theme:
        p.fillRect(content, index == 0 ? QColor(Qt::white) : QColor(Qt::darkGray));
        p.fillRect(QRectF(13, 9, 18, 7), text());
        break;
    case Kind::highlight:
        if (index == 0) {
            p.fillRect(content, text(0.35));
        } else {
            QPainterPath curve;
            curve.moveTo(7, 8);
            curve.cubicTo(17, 24, 27, 1, 37, 19);
            p.strokePath(curve, QPen(text(0.5), 6, Qt::SolidLine, Qt::RoundCap));
        }
        break;
    case Kind::aspect: {
        const QSizeF size = aspectSize(index);
        QPen frame = pen(1.6);
        if (index == 0 || index == 5)
            frame.setDashPattern({3 / 1.6, 2 / 1.6});
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(
            QRectF(22 - size.width() / 2, 13 - size.height() / 2, size.width(), size.height()));
        break;
    }
    }
}

QString appearanceWord() {
    return ChromeEnvironment::shared().isDark() ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace

QString name(Kind kind) {
    static const char* const names[] = {"shape", "fill",           "redaction",  "dash",
                                        "arrow", "textBackground", "background", "layout",
                                        "theme", "highlight",      "aspect"};
    return QString::fromLatin1(names[static_cast<int>(kind)]);
}

QSizeF aspectSize(int index) {
    static constexpr double ratios[] = {1.4, 1, 4.0 / 3, 16.0 / 9, 1.618, 1.4};
    const double ratio = ratios[std::clamp(index, 0, 5)];
    const double height = std::min(28 / ratio, 17.0);
    return {ratio * height, height};
}

QIcon image(Kind kind, int index) {
    static QHash<QString, QIcon> cache;
    const QString key = appearanceWord() + name(kind) + QString::number(index);
    if (const auto cached = cache.constFind(key); cached != cache.cend())
        return *cached;
    const QIcon icon =
        picture(optionSize, [kind, index](QPainter& painter) { drawOption(painter, kind, index); });
    cache.insert(key, icon);
    return icon;
}

void decorate(KeyboardPopUpButton& popUp, Kind kind, bool iconOnly) {
    for (int position = 0; position < popUp.count(); ++position)
        popUp.setItemIcon(position, image(kind, position));
    popUp.setIconSize(optionSize);
    if (iconOnly)
        popUp.setIconOnly(true);
}

QIcon frame(const OutputStyle& style) {
    return picture(frameSize, [frame = style.frame](QPainter& p) {
        const QRectF whole(QPointF(0, 0), frameSize);
        p.fillRect(whole, Chrome::context().resolved());
        double inset = 2;
        double radius = 0;
        if (frame) {
            const QColor color = frame->color.toQColor();
            if (frame->background == OutputFrame::Background::gradient) {
                fillGradient(p, whole, color, frame->secondaryColor.toQColor(), 35);
            } else {
                QColor fill = color;
                fill.setAlphaF(static_cast<float>(frame->opacity));
                p.fillRect(whole, fill);
                if (frame->background == OutputFrame::Background::image)
                    if (const auto photo = SymbolImage::named(QStringLiteral("photo"))) {
                        p.save();
                        p.translate(0, 42);
                        p.scale(1, -1); // symbols draw y down
                        photo->paint(p, QRectF(2, 42 - 24 - 14, 14, 14), text());
                        p.restore();
                    }
            }
            inset = std::clamp(frame->padding * 0.125, 3.0, 14.0);
            radius = std::min(frame->cornerRadius * 0.25, 8.0);
        }
        const QRectF card = whole.adjusted(inset, inset, -inset, -inset);
        if (frame && frame->shadow.enabled)
            for (int ring = 3; ring >= 1; --ring) // a soft shadow below the card
                p.fillPath(rounded(card.translated(0, -2).adjusted(-ring, -ring, ring, ring),
                                   radius + ring),
                           QColor(0, 0, 0, 20));
        p.fillPath(rounded(card, radius), Qt::white);
        QColor bar = Chrome::secondary().withAlpha(0.6).resolved();
        p.fillRect(QRectF(21, 17, 23, 7), bar);
    });
}

QIcon annotation(const AnnotationStyle& style) {
    return picture(annotationSize, [style](QPainter& p) {
        p.fillRect(QRectF(QPointF(0, 0), annotationSize), Chrome::context().resolved());
        const QColor color = style.color.toQColor();
        switch (style.kind) {
        case AnnotationKind::text:
        case AnnotationKind::callout:
            drawText(p, {10, 4}, QStringLiteral("Aa"), systemFont(17, QFont::Medium), color);
            return;
        case AnnotationKind::line:
        case AnnotationKind::arrow:
        case AnnotationKind::curvedArrow:
        case AnnotationKind::pen: {
            QPen line = pen(std::clamp(style.lineWidth * 0.5, 1.0, 5.0), color);
            const double width = line.widthF();
            if (style.appearance.dash == StrokeDash::dashed)
                line.setDashPattern({5 / width, 3 / width});
            else if (style.appearance.dash == StrokeDash::dotted)
                line.setDashPattern({1 / width, 3 / width});
            p.setPen(line);
            p.drawLine(QPointF(6, 8), QPointF(41, 21));
            return;
        }
        default:
            break;
        }
        const QRectF box(9, 5, 30, 18);
        QPainterPath shape;
        if (style.kind == AnnotationKind::number || style.kind == AnnotationKind::ellipse)
            shape.addEllipse(box);
        else
            shape.addRect(box);
        if (style.fillStyle != ShapeFillStyle::outline) {
            QColor fill = color;
            fill.setAlphaF(style.fillStyle == ShapeFillStyle::solid ? 1.0f : 0.3f);
            p.fillPath(shape, fill);
        }
        p.strokePath(shape, pen(std::clamp(style.lineWidth * 0.5, 1.0, 4.0), color));
    });
}

} // namespace vistrel::VisualChoices
