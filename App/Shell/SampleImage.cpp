#include "App/Shell/SampleImage.h"

#include <QColorSpace>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace vistrel {

namespace {

struct Line {
    const char* text;
    QPointF point; // the text's lower-left corner, y upwards from the bottom
    int size;
    QFont::Weight weight;
    bool secondary;
};

void draw(QPainter& painter, const QString& text, QPointF point, int size, QFont::Weight weight,
          const QColor& color) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(size);
    font.setWeight(weight);
    painter.setFont(font);
    painter.setPen(color);
    // The layout is given bottom-up; Qt draws top-down at the baseline.
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(point.x(), SampleImage::height - point.y() - metrics.descent()), text);
}

} // namespace

QImage SampleImage::make() {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    image.fill(QColor::fromRgbF(0.975f, 0.975f, 0.975f));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor label = QGuiApplication::palette().color(QPalette::WindowText);
    QColor secondary = label;
    secondary.setAlphaF(0.5f);

    const Line top[] = {
        {"VISTREL", {64, 706}, 16, QFont::Medium, true},
        {"이미지가 작업 공간.", {64, 625}, 46, QFont::DemiBold, false},
        {"선택하면 아래 액션 바가 나타납니다.", {64, 567}, 24, QFont::Normal, true},
    };
    const Line bottom[] = {
        {"1200 × 800 px  ·  원본 해상도 보존", {64, 190}, 21, QFont::Normal, false},
        {"한글 텍스트 · Arrow · Crop · Copy · Save", {64, 140}, 21, QFont::Normal, true},
    };
    for (const Line& line : top)
        draw(painter, QString::fromUtf8(line.text), line.point, line.size, line.weight,
             line.secondary ? secondary : label);
    const QColor cards[] = {QColor(0x00, 0x7A, 0xFF), QColor(0xFF, 0x95, 0x00),
                            QColor(0x34, 0xC7, 0x59), QColor(0xAF, 0x52, 0xDE)};
    for (int index = 0; index < 4; ++index) {
        const QRectF card(64 + 272 * index, height - 285 - 192, 248, 192);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cards[index]);
        painter.drawRoundedRect(card, 12, 12);
        draw(painter, QStringLiteral("0%1").arg(index + 1), QPointF(88 + 272 * index, 305), 24,
             QFont::DemiBold, Qt::white);
    }
    for (const Line& line : bottom)
        draw(painter, QString::fromUtf8(line.text), line.point, line.size, line.weight,
             line.secondary ? secondary : label);
    return image;
}

} // namespace vistrel
