#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

namespace vistrel {

// Why a frame could not become a raster. It has no text of its own: the capture that met it
// reports it.
enum class ScrollRasterFailure {
    invalidSize,
    invalidBytes,
    conversion,
};

// One frame of a scrolling capture as tightly packed pixels: rows top first without gaps,
// 4 bytes a pixel in the order R, G, B, A, premultiplied, sRGB. Copies share the bytes, which
// never change after construction.
class ScrollRaster {
public:
    static constexpr std::int64_t maximumSide = 32'768;
    static constexpr std::int64_t maximumPixels = 16'000'000;

    // Takes the bytes over without copying them. Throws CancellationError when the task is
    // cancelled.
    static Result<ScrollRaster, ScrollRasterFailure> make(std::int64_t width, std::int64_t height,
                                                          QByteArray rgba);
    // Converts any image (colour-matched to sRGB) into one buffer of its full pixel size; the
    // size is checked before any pixel memory is taken.
    static Result<ScrollRaster, ScrollRasterFailure> fromImage(const QImage& image);

    // invalidSize unless both sides are 1 to 32,768 and there are at most 16,000,000 pixels.
    static std::optional<ScrollRasterFailure> sizeFailure(std::int64_t width, std::int64_t height);

    std::int64_t width() const { return m_width; }
    std::int64_t height() const { return m_height; }
    const QByteArray& rgba() const { return m_rgba; }
    const std::uint8_t* bytes() const {
        return reinterpret_cast<const std::uint8_t*>(m_rgba.constData());
    }
    std::int64_t byteCount() const { return m_rgba.size(); }
    std::int64_t bytesPerRow() const { return m_width * 4; }

private:
    ScrollRaster(std::int64_t width, std::int64_t height, QByteArray rgba)
        : m_width(width)
        , m_height(height)
        , m_rgba(std::move(rgba)) {}

    std::int64_t m_width;
    std::int64_t m_height;
    QByteArray m_rgba;
};

} // namespace vistrel
