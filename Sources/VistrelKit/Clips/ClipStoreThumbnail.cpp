// The store's thumbnail of one clip, made while a lease keeps its movie in place.

#include "VistrelKit/Clips/ClipStore.h"

#include "VistrelKit/Clips/ClipMovieReader.h"
#include "VistrelKit/Clips/FFmpegHandles.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <exception>

namespace vistrel {

namespace {

constexpr int thumbnailWidth = 152;
constexpr int thumbnailHeight = 108;

// The frame shown at `time`, upright and scaled down to fit the thumbnail's box.
Result<QImage, ClipMediaError> thumbnailFrame(const QString& movie, ClipTime time) {
    VISTREL_TRY(ClipMovieReader reader, ClipMovieReader::open(movie));
    const int quarterTurns = ffmpeg::clockwiseQuarterTurns(reader.videoStream());
    VISTREL_TRY(const AVFrame* frame, reader.frameAt(time));
    const bool sideways = quarterTurns % 2 == 1;
    const double uprightWidth = sideways ? frame->height : frame->width;
    const double uprightHeight = sideways ? frame->width : frame->height;
    const double scale =
        std::min({1.0, thumbnailWidth / uprightWidth, thumbnailHeight / uprightHeight});
    const int width = std::max(1, int(std::lround(frame->width * scale)));
    const int height = std::max(1, int(std::lround(frame->height * scale)));
    const ffmpeg::Scaler scaler(
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                       AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return failure(ClipFailure::unreadable);
    QImage image(width, height, QImage::Format_RGB32);
    std::uint8_t* const targets[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, targets, strides);
    if (quarterTurns == 0)
        return image;
    return image.transformed(QTransform().rotate(90.0 * quarterTurns));
}

Task<Result<QImage, ClipMediaError>> decodedThumbnail(QString movie, ClipTime time) {
    co_await resumeOn(ThreadPool::shared());
    checkCancellation();
    auto image = thumbnailFrame(movie, time);
    checkCancellation();
    co_return image;
}

} // namespace

Task<Result<QImage, ClipWorkError>> ClipStore::thumbnail(ClipDocument document) {
    co_await resumeOn(m_executor);
    checkCancellation();
    if (auto valid = document.validated(); !valid)
        co_return failure(valid.error());
    if (auto stored = storedMetadataNow(document.id); !stored)
        co_return failure(clipWorkError(stored.error()));
    const QString movie = sourceURL(document.id).toLocalFile();
    ClipLease held = lease(document.id);
    std::exception_ptr thrown;
    std::optional<Result<QImage, ClipMediaError>> image;
    try {
        checkCancellation();
        image = co_await decodedThumbnail(movie, document.range.start);
    } catch (...) {
        thrown = std::current_exception();
    }
    co_await held.finish();
    if (thrown)
        std::rethrow_exception(thrown);
    if (!*image)
        co_return failure(clipWorkError(image->error()));
    co_return **std::move(image);
}

} // namespace vistrel
