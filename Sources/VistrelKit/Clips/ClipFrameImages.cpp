#include "VistrelKit/Clips/ClipFrameImages.h"

#include "VistrelKit/Clips/ClipMovieReader.h"
#include "VistrelKit/Clips/FFmpegHandles.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace vistrel::ClipFrameImages {

namespace {

Result<QImage, ClipMediaError> scaledUpright(const AVFrame& frame, int quarterTurns, QSize box) {
    const bool sideways = quarterTurns % 2 == 1;
    const double uprightWidth = sideways ? frame.height : frame.width;
    const double uprightHeight = sideways ? frame.width : frame.height;
    const double scale = std::min({1.0, box.width() / uprightWidth, box.height() / uprightHeight});
    const int width = std::max(1, int(std::lround(frame.width * scale)));
    const int height = std::max(1, int(std::lround(frame.height * scale)));
    const ffmpeg::Scaler scaler(
        sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), width, height,
                       AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return failure(ClipFailure::unreadable);
    QImage image(width, height, QImage::Format_RGB32);
    std::uint8_t* const targets[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, targets, strides);
    if (quarterTurns == 0)
        return image;
    return image.transformed(QTransform().rotate(90.0 * quarterTurns));
}

} // namespace

Result<std::vector<QImage>, ClipMediaError> upright(const QString& movie,
                                                    const std::vector<ClipTime>& times, QSize box) {
    VISTREL_TRY(ClipMovieReader reader, ClipMovieReader::open(movie));
    const int quarterTurns = ffmpeg::clockwiseQuarterTurns(reader.videoStream());
    std::vector<QImage> images;
    images.reserve(times.size());
    for (const ClipTime time : times) {
        VISTREL_TRY(const AVFrame* frame, reader.frameAt(time));
        VISTREL_TRY(QImage image, scaledUpright(*frame, quarterTurns, box));
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace vistrel::ClipFrameImages
