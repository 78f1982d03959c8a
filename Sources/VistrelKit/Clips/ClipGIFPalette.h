#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel {

// A GIF frame's own palette and each pixel's index into it. The colours are cut from the
// frame's histogram by Wu's variance-minimising method, and each colour is the exact mean of
// the pixels it stands for, so flat areas keep their colour and gradients their steps.
struct ClipGIFPalette {
    struct Colour {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;

        bool operator==(const Colour&) const = default;
    };

    static constexpr int mostColours = 256;

    // `planes` are red, green and blue, `pixels` bytes each.
    static ClipGIFPalette of(const std::array<const std::uint8_t*, 3>& planes, std::size_t pixels);

    std::vector<Colour> colours;
    std::vector<std::uint8_t> indices;
};

} // namespace vistrel
