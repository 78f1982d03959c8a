#pragma once

#include <QImage>

#include <cstdint>

namespace vistrel::testing {

// The window the scrolling capture's desktop test scrolls through: a 60-row tool bar, a view
// of a tall page and a 30-row status bar, every row unlike every other.
struct ScrolledPage {
    static constexpr int toolBarRows = 60;
    static constexpr int statusBarRows = 30;
    static constexpr int pageRows = 1600;
    // One wheel click moves the page this far.
    static constexpr int wheelRows = 40;

    static QRgb pixel(int x, int row, std::uint32_t seed) {
        std::uint32_t h = std::uint32_t(x) * 0x9e3779b1u ^ std::uint32_t(row) * 0x85ebca77u ^ seed;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return 0xff000000u | (h & 0xffffffu);
    }

    static QImage band(int width, int rows, int firstRow, std::uint32_t seed) {
        QImage image(width, rows, QImage::Format_RGB32);
        for (int y = 0; y < rows; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = pixel(x, firstRow + y, seed);
        }
        return image;
    }

    static QImage toolBar(int width) { return band(width, toolBarRows, 0, 2); }
    static QImage statusBar(int width) { return band(width, statusBarRows, 0, 3); }
    static QImage page(int width) { return band(width, pageRows, 0, 1); }

    // The whole window as a capture of `viewRows` rows scrolled `scrolled` rows should stitch it.
    static QImage stitched(int width, int viewRows, int scrolled) {
        const int rows = toolBarRows + viewRows + scrolled + statusBarRows;
        QImage image(width, rows, QImage::Format_RGB32);
        for (int y = 0; y < rows; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = y < toolBarRows             ? pixel(x, y, 2)
                          : y >= rows - statusBarRows ? pixel(x, y - (rows - statusBarRows), 3)
                                                      : pixel(x, y - toolBarRows, 1);
        }
        return image;
    }
};

} // namespace vistrel::testing
