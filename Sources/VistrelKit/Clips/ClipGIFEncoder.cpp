#include "VistrelKit/Clips/ClipGIFEncoder.h"

#include "VistrelKit/Clips/ClipExportGuidance.h"
#include "VistrelKit/Clips/ClipGIFPalette.h"
#include "VistrelKit/Clips/ClipMovieReader.h"
#include "VistrelKit/Clips/FFmpegHandles.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vistrel::ClipGIFEncoder {

namespace {

constexpr int mostFrames = 300;

struct GifCloser {
    void operator()(GifFileType* file) const { EGifCloseFile(file, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// One frame's colour planes, red, green and blue, as the quantiser takes them.
struct Planes {
    int width = 0;
    int height = 0;
    std::array<std::vector<GifByteType>, 3> rgb;

    Planes(int width, int height)
        : width(width)
        , height(height) {
        for (auto& plane : rgb)
            plane.resize(std::size_t(width) * std::size_t(height));
    }
};

// Each pixel of a plane moved to where a clockwise turn by quarter turns puts it.
std::vector<GifByteType> turned(const std::vector<GifByteType>& plane, int width, int height,
                                int quarterTurns) {
    std::vector<GifByteType> result(plane.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::size_t target = 0;
            if (quarterTurns == 1)
                target = std::size_t(x) * height + (height - 1 - y);
            else if (quarterTurns == 2)
                target = std::size_t(height - 1 - y) * width + (width - 1 - x);
            else
                target = std::size_t(width - 1 - x) * height + y;
            result[target] = plane[std::size_t(y) * width + x];
        }
    }
    return result;
}

// Scales decoded frames into the GIF's size and turns them upright.
class FrameScaler {
public:
    FrameScaler(PixelSize output, int quarterTurns)
        : m_output(output)
        , m_quarterTurns(quarterTurns) {}

    Result<Planes, ClipMediaError> planes(const AVFrame& frame) {
        const bool sideways = m_quarterTurns % 2 == 1;
        const int width = int(sideways ? m_output.height : m_output.width);
        const int height = int(sideways ? m_output.width : m_output.height);
        m_scaler.reset(sws_getCachedContext(
            m_scaler.release(), frame.width, frame.height, AVPixelFormat(frame.format), width,
            height, AV_PIX_FMT_GBRP, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!m_scaler)
            return failure(ClipFailure::encoding);
        Planes scaled(width, height);
        // GBRP keeps green, blue and red in that order.
        std::uint8_t* const targets[4] = {scaled.rgb[1].data(), scaled.rgb[2].data(),
                                          scaled.rgb[0].data(), nullptr};
        const int strides[4] = {width, width, width, 0};
        sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, targets, strides);
        if (m_quarterTurns == 0)
            return scaled;
        Planes upright(int(m_output.width), int(m_output.height));
        for (std::size_t plane = 0; plane < 3; ++plane)
            upright.rgb[plane] = turned(scaled.rgb[plane], width, height, m_quarterTurns);
        return upright;
    }

private:
    PixelSize m_output;
    int m_quarterTurns = 0;
    ffmpeg::Scaler m_scaler;
};

// Writes the looping application extension: loop count 0, for ever.
bool putLoopForever(GifFileType& gif) {
    static const GifByteType application[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(&gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(&gif, 11, application) == GIF_OK &&
           EGifPutExtensionBlock(&gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(&gif) == GIF_OK;
}

// One frame with its own palette, shown for `delay` hundredths of a second.
bool putFrame(GifFileType& gif, const Planes& planes, int delay) {
    ClipGIFPalette palette = ClipGIFPalette::of(
        {planes.rgb[0].data(), planes.rgb[1].data(), planes.rgb[2].data()}, planes.rgb[0].size());
    // A colour map holds a power of two colours, at least two.
    const int mapSize = 1 << GifBitSize(std::max(int(palette.colours.size()), 2));
    palette.colours.resize(std::size_t(mapSize));
    std::vector<GifColorType> colours;
    colours.reserve(palette.colours.size());
    for (const ClipGIFPalette::Colour& colour : palette.colours)
        colours.push_back({colour.red, colour.green, colour.blue});
    const GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    ColorMapObject* const map = GifMakeMapObject(mapSize, colours.data());
    if (map == nullptr)
        throw std::bad_alloc();
    bool written =
        EGifPutExtension(&gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
        EGifPutImageDesc(&gif, 0, 0, planes.width, planes.height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    for (int row = 0; written && row < planes.height; ++row)
        written = EGifPutLine(&gif, palette.indices.data() + std::size_t(row) * planes.width,
                              planes.width) == GIF_OK;
    return written;
}

} // namespace

Result<void, ClipMediaError> encode(const ClipSnapshot& snapshot, int longEdge,
                                    const QString& output) {
    const ClipRange& range = snapshot.document.range;
    const double length = range.end.seconds() - range.start.seconds();
    const int frames = ClipExportGuidance::gifFrameCount(length);
    if (length > ClipExportGuidance::gifLongestSeconds || frames > mostFrames)
        return failure(ClipFailure::encoding);

    VISTREL_TRY(ClipMovieReader reader, ClipMovieReader::open(snapshot.sourceURL.toLocalFile()));
    const int quarterTurns = ffmpeg::clockwiseQuarterTurns(reader.videoStream());
    PixelSize shown = snapshot.document.pixelSize;
    if (quarterTurns % 2 == 1)
        std::swap(shown.width, shown.height);
    const PixelSize size = ClipExportGuidance::gifPixelSize(shown, longEdge);
    FrameScaler scaler(size, quarterTurns);

    int error = 0;
    GifFile gif(EGifOpenFileName(QFile::encodeName(output).constData(), false, &error));
    if (!gif)
        return failure(ClipFailure::encoding);
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), int(size.width), int(size.height), 8, 0, nullptr) != GIF_OK ||
        !putLoopForever(*gif))
        return failure(ClipFailure::encoding);

    checkCancellation();
    const double start = range.start.seconds();
    for (int index = 0; index < frames; ++index) {
        const double offset = index / double(ClipExportGuidance::gifFramesPerSecond);
        VISTREL_TRY(const AVFrame* frame, reader.frameAt(ClipTime::fromSeconds(start + offset)));
        VISTREL_TRY(Planes planes, scaler.planes(*frame));
        const double seconds = std::min(length - offset, 0.1);
        const int delay = std::max(int(std::lround(seconds * 100)), 1);
        if (!putFrame(*gif, planes, delay))
            return failure(ClipFailure::encoding);
        checkCancellation();
    }
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return failure(ClipFailure::encoding);
    return {};
}

} // namespace vistrel::ClipGIFEncoder
