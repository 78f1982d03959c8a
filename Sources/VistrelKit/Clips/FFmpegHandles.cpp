#include "VistrelKit/Clips/FFmpegHandles.h"

#include <QFile>

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>

namespace vistrel::ffmpeg {

void OutputCloser::operator()(AVFormatContext* context) const {
    if (context->pb != nullptr && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

Frame makeFrame() {
    Frame frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

Packet makePacket() {
    Packet packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

MediaError mediaError(int code, const char* step) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return MediaError{code,
                      QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(text))};
}

Result<Input, ClipMediaError> openInput(const QString& path) {
    // Every failure comes back with FFmpeg's text; its own log would only repeat it.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    AVFormatContext* opened = nullptr;
    if (const int code =
            avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr);
        code < 0)
        return failure(mediaError(code, "open"));
    Input input(opened);
    if (const int code = avformat_find_stream_info(input.get(), nullptr); code < 0)
        return failure(mediaError(code, "read stream information"));
    return input;
}

Result<Codec, ClipMediaError> openDecoder(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr)
        return failure(mediaError(AVERROR_DECODER_NOT_FOUND, "find decoder"));
    Codec decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        throw std::bad_alloc();
    if (const int code = avcodec_parameters_to_context(decoder.get(), stream.codecpar); code < 0)
        return failure(mediaError(code, "set up decoder"));
    decoder->pkt_timebase = stream.time_base;
    decoder->thread_count = 0;
    if (const int code = avcodec_open2(decoder.get(), codec, nullptr); code < 0)
        return failure(mediaError(code, "open decoder"));
    return decoder;
}

std::int64_t streamTicks(ClipTime time, AVRational timeBase) {
    return av_rescale_q_rnd(time.value, AVRational{1, time.timescale}, timeBase,
                            AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

int clockwiseQuarterTurns(const AVStream& stream) {
    const std::uint8_t* matrix =
        av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (matrix == nullptr)
        return 0;
    // The matrix turns counter-clockwise by the angle it reports.
    const double degrees = -av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    if (!std::isfinite(degrees))
        return 0;
    const long turns = std::lround(degrees / 90.0);
    return int(((turns % 4) + 4) % 4);
}

} // namespace vistrel::ffmpeg
