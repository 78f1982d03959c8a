#pragma once

#include "VistrelKit/ScrollCapture/ScrollRaster.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace vistrel::testing {

// A detailed opaque pixel of content row `row`: every row differs from every other.
inline std::uint32_t detailedPixel(std::int64_t x, std::int64_t row, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 0x9e3779b1u ^ std::uint32_t(row) * 0x85ebca77u ^ seed;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h | 0xff000000u; // bytes R, G, B, A with A = 255
}

// The row of a page `period` rows long that content row `row` shows (0: never repeats).
inline std::int64_t pageRow(std::int64_t row, std::int64_t period) {
    return period ? ((row % period) + period) % period : row;
}

// A frame of a scrolled view: `fixedTop` rows of tool bar, the content from row `scroll` on,
// `fixedBottom` rows of status bar.
struct ScrolledView {
    std::int64_t width = 800;
    std::int64_t height = 1000;
    std::int64_t fixedTop = 0;
    std::int64_t fixedBottom = 0;
    std::int64_t period = 0;

    QByteArray bytes(std::int64_t scroll) const {
        QByteArray rgba(qsizetype(width * height * 4), Qt::Uninitialized);
        auto* pixels = reinterpret_cast<std::uint32_t*>(rgba.data());
        for (std::int64_t y = 0; y < height; ++y) {
            std::uint32_t seed = 1;
            std::int64_t row = pageRow(scroll + y - fixedTop, period);
            if (y < fixedTop) {
                seed = 2;
                row = y;
            } else if (y >= height - fixedBottom) {
                seed = 3;
                row = y;
            }
            for (std::int64_t x = 0; x < width; ++x)
                pixels[y * width + x] = detailedPixel(x, row, seed);
        }
        return rgba;
    }

    ScrollRaster raster(std::int64_t scroll,
                        const std::function<void(QByteArray&)>& change = {}) const {
        QByteArray rgba = bytes(scroll);
        if (change)
            change(rgba);
        return *ScrollRaster::make(width, height, std::move(rgba));
    }
};

} // namespace vistrel::testing
