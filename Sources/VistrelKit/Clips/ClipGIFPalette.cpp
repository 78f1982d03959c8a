#include "VistrelKit/Clips/ClipGIFPalette.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace vistrel {

namespace {

// The histogram keeps the top five bits of each channel, 32 levels, after a zero level that
// lets every box be summed from the cumulative moments without a special case.
constexpr int histogramLevels = 33;
constexpr int levelShift = 3;
constexpr std::size_t histogramCells =
    std::size_t(histogramLevels) * histogramLevels * histogramLevels;

std::size_t histogramCell(const std::array<int, 3>& level) {
    return (std::size_t(level[0]) * histogramLevels + std::size_t(level[1])) * histogramLevels +
           std::size_t(level[2]);
}

std::size_t histogramCellOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return histogramCell(
        {(red >> levelShift) + 1, (green >> levelShift) + 1, (blue >> levelShift) + 1});
}

// The pixel count and channel sums of a set of pixels.
struct ColourSums {
    double count = 0;
    std::array<double, 3> channels{};

    ColourSums& operator+=(const ColourSums& other) {
        count += other.count;
        for (std::size_t channel = 0; channel < 3; ++channel)
            channels[channel] += other.channels[channel];
        return *this;
    }
    ColourSums operator-(const ColourSums& other) const {
        ColourSums difference = *this;
        difference.count -= other.count;
        for (std::size_t channel = 0; channel < 3; ++channel)
            difference.channels[channel] -= other.channels[channel];
        return difference;
    }
    ColourSums operator-() const { return ColourSums{} - *this; }

    // The sum of squares the mean takes away from the set's squares: the larger it is over the
    // parts of a cut, the less variance the cut leaves.
    double explained() const {
        const auto& [red, green, blue] = channels;
        return count > 0 ? (red * red + green * green + blue * blue) / count : 0;
    }
};

// A box of histogram cells along red, green and blue: each lower level is outside the box,
// each upper level inside.
struct ColourBox {
    std::array<int, 3> lower{0, 0, 0};
    std::array<int, 3> upper{histogramLevels - 1, histogramLevels - 1, histogramLevels - 1};
};

// The frame's histogram as cumulative moments: at each cell, the sums over every cell at or
// below it on all three axes, so that any box sums in eight lookups.
class ColourMoments {
public:
    ColourMoments(const std::array<const std::uint8_t*, 3>& planes, std::size_t pixels)
        : m_sums(histogramCells)
        , m_squares(histogramCells) {
        const auto& [red, green, blue] = planes;
        for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
            const std::size_t cell = histogramCellOf(red[pixel], green[pixel], blue[pixel]);
            const std::array<double, 3> colour{double(red[pixel]), double(green[pixel]),
                                               double(blue[pixel])};
            m_sums[cell] += ColourSums{1, colour};
            m_squares[cell] +=
                colour[0] * colour[0] + colour[1] * colour[1] + colour[2] * colour[2];
        }
        cumulate(m_sums);
        cumulate(m_squares);
    }

    ColourSums sums(const ColourBox& box) const { return summed(box, m_sums); }

    // The box's sum of squared distances from its mean colour.
    double variance(const ColourBox& box) const {
        return summed(box, m_squares) - sums(box).explained();
    }

private:
    template <class Value>
    static void cumulate(std::vector<Value>& cells) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            std::array<int, 3> level{};
            for (level[0] = 1; level[0] < histogramLevels; ++level[0])
                for (level[1] = 1; level[1] < histogramLevels; ++level[1])
                    for (level[2] = 1; level[2] < histogramLevels; ++level[2]) {
                        std::array<int, 3> before = level;
                        --before[axis];
                        cells[histogramCell(level)] += cells[histogramCell(before)];
                    }
        }
    }

    // Inclusion and exclusion over the box's eight corners.
    template <class Value>
    static Value summed(const ColourBox& box, const std::vector<Value>& cells) {
        Value total{};
        for (int corner = 0; corner < 8; ++corner) {
            std::array<int, 3> level{};
            int lowerSides = 0;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const bool lower = (corner >> axis & 1) != 0;
                level[axis] = lower ? box.lower[axis] : box.upper[axis];
                lowerSides += lower ? 1 : 0;
            }
            const Value& value = cells[histogramCell(level)];
            total += lowerSides % 2 == 0 ? value : -value;
        }
        return total;
    }

    std::vector<ColourSums> m_sums;
    std::vector<double> m_squares;
};

// The plane cutting the box in two that leaves the least variance, when there is one that
// leaves pixels on both sides.
std::optional<std::pair<ColourBox, ColourBox>> bestCut(const ColourMoments& moments,
                                                       const ColourBox& box) {
    const ColourSums whole = moments.sums(box);
    std::optional<std::pair<ColourBox, ColourBox>> best;
    double bestExplained = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (int level = box.lower[axis] + 1; level < box.upper[axis]; ++level) {
            ColourBox below = box;
            below.upper[axis] = level;
            const ColourSums belowSums = moments.sums(below);
            const ColourSums aboveSums = whole - belowSums;
            if (belowSums.count == 0 || aboveSums.count == 0)
                continue;
            const double explained = belowSums.explained() + aboveSums.explained();
            if (explained <= bestExplained)
                continue;
            bestExplained = explained;
            ColourBox above = box;
            above.lower[axis] = level;
            best = std::pair(below, above);
        }
    }
    return best;
}

// Cuts the box with the most variance until there are enough boxes or none is worth a cut.
std::vector<ColourBox> paletteBoxes(const ColourMoments& moments) {
    std::vector<ColourBox> boxes{ColourBox{}};
    std::vector<double> variances{moments.variance(boxes.front())};
    while (boxes.size() < std::size_t(ClipGIFPalette::mostColours)) {
        const auto widest = std::max_element(variances.begin(), variances.end());
        if (*widest <= 0)
            break;
        const std::size_t index = std::size_t(widest - variances.begin());
        const auto cut = bestCut(moments, boxes[index]);
        if (!cut) {
            variances[index] = 0;
            continue;
        }
        boxes[index] = cut->first;
        variances[index] = moments.variance(cut->first);
        boxes.push_back(cut->second);
        variances.push_back(moments.variance(cut->second));
    }
    return boxes;
}

std::uint8_t channelMean(double sum, double count) {
    return std::uint8_t(std::clamp(std::lround(sum / count), 0L, 255L));
}

} // namespace

ClipGIFPalette ClipGIFPalette::of(const std::array<const std::uint8_t*, 3>& planes,
                                  std::size_t pixels) {
    const ColourMoments moments(planes, pixels);
    const std::vector<ColourBox> boxes = paletteBoxes(moments);
    ClipGIFPalette palette;
    std::vector<std::uint8_t> boxOfCell(histogramCells);
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        const ColourBox& box = boxes[index];
        const ColourSums sums = moments.sums(box);
        palette.colours.push_back(sums.count > 0 ? Colour{channelMean(sums.channels[0], sums.count),
                                                          channelMean(sums.channels[1], sums.count),
                                                          channelMean(sums.channels[2], sums.count)}
                                                 : Colour{});
        std::array<int, 3> level{};
        for (level[0] = box.lower[0] + 1; level[0] <= box.upper[0]; ++level[0])
            for (level[1] = box.lower[1] + 1; level[1] <= box.upper[1]; ++level[1])
                for (level[2] = box.lower[2] + 1; level[2] <= box.upper[2]; ++level[2])
                    boxOfCell[histogramCell(level)] = std::uint8_t(index);
    }
    const auto& [red, green, blue] = planes;
    palette.indices.resize(pixels);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel)
        palette.indices[pixel] = boxOfCell[histogramCellOf(red[pixel], green[pixel], blue[pixel])];
    return palette;
}

} // namespace vistrel
