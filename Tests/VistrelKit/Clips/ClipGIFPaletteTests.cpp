#include "VistrelKit/Clips/ClipGIFPalette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel {
namespace {

using Colour = ClipGIFPalette::Colour;

// A frame's three planes, filled pixel by pixel.
struct Frame {
    explicit Frame(std::size_t pixels)
        : red(pixels)
        , green(pixels)
        , blue(pixels) {}

    void set(std::size_t pixel, Colour colour) {
        red[pixel] = colour.red;
        green[pixel] = colour.green;
        blue[pixel] = colour.blue;
    }
    Colour at(std::size_t pixel) const { return {red[pixel], green[pixel], blue[pixel]}; }
    ClipGIFPalette palette() const {
        return ClipGIFPalette::of({red.data(), green.data(), blue.data()}, red.size());
    }

    std::vector<std::uint8_t> red;
    std::vector<std::uint8_t> green;
    std::vector<std::uint8_t> blue;
};

Colour shown(const ClipGIFPalette& palette, std::size_t pixel) {
    EXPECT_LT(palette.indices[pixel], palette.colours.size());
    return palette.colours[palette.indices[pixel]];
}

TEST(ClipGIFPaletteTests, FlatAreasKeepTheirExactColours) {
    // Pure red once came out as 248, 0, 0: colours that were cut to five bits a channel.
    const Colour areas[] = {{255, 0, 0}, {12, 200, 77}, {255, 255, 255}, {0, 0, 0}, {7, 7, 9}};
    Frame frame(500);
    for (std::size_t pixel = 0; pixel < 500; ++pixel)
        frame.set(pixel, areas[pixel / 100]);
    const ClipGIFPalette palette = frame.palette();
    EXPECT_EQ(palette.colours.size(), std::size(areas));
    for (std::size_t pixel = 0; pixel < 500; ++pixel)
        EXPECT_EQ(shown(palette, pixel), areas[pixel / 100]) << pixel;
}

TEST(ClipGIFPaletteTests, OneColourIsOneEntry) {
    Frame frame(64);
    for (std::size_t pixel = 0; pixel < 64; ++pixel)
        frame.set(pixel, {30, 60, 90});
    const ClipGIFPalette palette = frame.palette();
    EXPECT_EQ(palette.colours, (std::vector<Colour>{{30, 60, 90}}));
    EXPECT_EQ(palette.indices, std::vector<std::uint8_t>(64, 0));
}

TEST(ClipGIFPaletteTests, GradientsOfManyColoursStayClose) {
    // 65,536 colours in 256: smooth gradients in all three channels.
    Frame frame(256 * 256);
    for (std::size_t y = 0; y < 256; ++y)
        for (std::size_t x = 0; x < 256; ++x)
            frame.set(y * 256 + x, {std::uint8_t(x), std::uint8_t(y), std::uint8_t((x + y) / 2)});
    const ClipGIFPalette palette = frame.palette();
    EXPECT_EQ(palette.colours.size(), std::size_t(ClipGIFPalette::mostColours));
    double squares = 0;
    for (std::size_t pixel = 0; pixel < frame.red.size(); ++pixel) {
        const Colour source = frame.at(pixel);
        const Colour quantised = shown(palette, pixel);
        for (const int difference : {source.red - quantised.red, source.green - quantised.green,
                                     source.blue - quantised.blue})
            squares += double(difference) * difference;
    }
    const double psnr = 10 * std::log10(255.0 * 255.0 / (squares / (3.0 * frame.red.size())));
    EXPECT_GT(psnr, 33.0);
}

} // namespace
} // namespace vistrel
