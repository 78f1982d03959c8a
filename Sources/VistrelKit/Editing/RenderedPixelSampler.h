#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel {

// One pixel of a rendered output, in straight 8-bit channels.
struct SampledPixel {
    int x = 0;
    int y = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    QString hexRGB() const;  // "#FF8000"
    QString hexRGBA() const; // "#FF800040"
    // None for a fully transparent pixel.
    std::optional<InkColor> ink() const;

    bool operator==(const SampledPixel&) const = default;
};

// The colours of one rendered output under the eyedropper and for snapping: the image is read
// in tiles of 128 by 128 pixels, at most four held at a time, so moving over a large image
// costs only the pointer's neighbourhood. Thread-safe: requests are served one at a time under
// the sampler's lock.
class RenderedPixelSampler {
public:
    static constexpr int tileSide = 128;
    static constexpr std::size_t maximumTiles = 4;

    struct Statistics {
        std::size_t cachedTiles = 0;
        std::int64_t cachedBytes = 0;
        std::int64_t tileDecodes = 0;
    };

    // Renders the snapshot at its natural size.
    static Result<std::shared_ptr<RenderedPixelSampler>, RenderFailure>
    make(const RenderSnapshot& snapshot);
    // Wraps an image already rendered; invalidSize outside the image limits.
    static Result<std::shared_ptr<RenderedPixelSampler>, ImageFailure>
    fromComposedImage(const QImage& image);

    PixelSize pixelSize() const { return m_pixelSize; }

    // None outside the image or for coordinates that are not finite; throws CancellationError.
    std::optional<SampledPixel> pixel(PixelPoint point);
    std::optional<SampledPixel> pixel(int x, int y);
    Statistics statistics() const;

    explicit RenderedPixelSampler(QImage image);

private:
    struct Tile {
        QRect rect;
        qsizetype rowBytes = 0;
        std::vector<std::uint8_t> bytes; // premultiplied R, G, B, A
        std::uint64_t access = 0;
    };

    Tile decodedTile(int column, int row) const;

    const QImage m_image;
    const PixelSize m_pixelSize;
    mutable std::mutex m_lock;
    std::map<std::pair<int, int>, Tile> m_tiles;
    std::uint64_t m_access = 0;
    std::int64_t m_decodes = 0;
};

} // namespace vistrel
