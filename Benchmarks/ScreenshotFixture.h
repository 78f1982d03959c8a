#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace vistrel::benchmarks {

// A desktop as a capture sees it: a photographic wallpaper, a panel, and windows full of
// antialiased text, lists, buttons and a picture. Always the same pixels for the same size.
inline QImage realisticScreenshot(QSize size) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    QRandomGenerator random(2560);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Wallpaper: a smooth field with photographic grain, like a scaled-down photo.
    QImage field(size.width() / 160 + 2, size.height() / 160 + 2, QImage::Format_RGB32);
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            field.setPixel(x, y,
                           qRgb(40 + int(random.bounded(60)), 70 + int(random.bounded(80)),
                                120 + int(random.bounded(100))));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size),
                      field.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<uchar*>(image.scanLine(y));
        for (int x = 0; x < size.width() * 4; x += 4)
            for (int c = 0; c < 3; ++c)
                row[x + c] =
                    uchar(std::clamp(int(row[x + c]) + int(random.bounded(7)) - 3, 0, 255));
    }

    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.fillRect(0, 0, size.width(), 32, QColor(28, 28, 30));
    painter.setPen(Qt::white);
    painter.drawText(QRect(16, 0, 600, 32), Qt::AlignVCenter,
                     QStringLiteral("Activities   Files   Terminal   Thu 17 Dec  02:40"));

    const QString words[] = {"render", "snapshot", "annotation", "void", "return",
                             "const",  "document", "image",      "버튼", "저장",
                             "QImage", "painter",  "=",          "{",    "}",
                             "42",     "width",    "height",     "if",   "for"};
    const QColor inks[] = {QColor(36, 41, 47), QColor(207, 34, 46), QColor(5, 80, 174),
                           QColor(17, 99, 41), QColor(130, 80, 223)};
    const QRect windows[] = {QRect(size.width() * 5 / 100, size.height() * 8 / 100,
                                   size.width() * 55 / 100, size.height() * 80 / 100),
                             QRect(size.width() * 52 / 100, size.height() * 20 / 100,
                                   size.width() * 42 / 100, size.height() * 60 / 100)};
    for (const QRect& window : windows) {
        painter.setPen(QColor(0, 0, 0, 60));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(window, 10, 10);
        painter.fillRect(window.x(), window.y(), window.width(), 38, QColor(242, 242, 244));
        for (int button = 0; button < 3; ++button) {
            painter.setBrush(QColor::fromHsv(button * 40, 180, 230));
            painter.drawEllipse(QPointF(window.x() + 20 + button * 22, window.y() + 19), 6, 6);
        }
        const int sidebar = window.width() / 5;
        painter.fillRect(window.x(), window.y() + 38, sidebar, window.height() - 38,
                         QColor(246, 246, 248));
        for (int y = window.y() + 60; y < window.bottom() - 20; y += 24) {
            painter.setPen(inks[0]);
            painter.drawText(window.x() + 16, y,
                             words[random.bounded(20)] + QStringLiteral(".cpp"));
            int x = window.x() + sidebar + 20;
            while (x < window.right() - 160) {
                const QString& word = words[random.bounded(20)];
                painter.setPen(inks[random.bounded(5)]);
                painter.drawText(x, y, word);
                x += painter.fontMetrics().horizontalAdvance(word) + 8;
                if (random.bounded(9) == 0)
                    break;
            }
        }
    }
    // A picture inside the second window: photographic content.
    const QRect picture(windows[1].x() + windows[1].width() / 4, windows[1].y() + 80,
                        windows[1].width() * 2 / 3, windows[1].height() / 2);
    QImage photo(picture.width() / 40, picture.height() / 40, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(
                x, y,
                qRgb(int(random.bounded(256)), int(random.bounded(200)), int(random.bounded(150))));
    painter.drawImage(
        picture, photo.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return image;
}

} // namespace vistrel::benchmarks
