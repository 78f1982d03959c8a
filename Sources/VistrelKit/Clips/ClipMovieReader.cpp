#include "VistrelKit/Clips/ClipMovieReader.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>

namespace vistrel {

bool isVideoStream(const AVStream& stream) {
    return stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC);
}

Result<ClipMovieReader, ClipMediaError> ClipMovieReader::open(const QString& path) {
    VISTREL_TRY(ffmpeg::Input input, ffmpeg::openInput(path));
    int videoIndex = -1;
    for (unsigned index = 0; index < input->nb_streams && videoIndex < 0; ++index)
        if (isVideoStream(*input->streams[index]))
            videoIndex = int(index);
    if (videoIndex < 0)
        return failure(ClipFailure::unreadable);
    VISTREL_TRY(ffmpeg::Codec decoder, ffmpeg::openDecoder(*input->streams[videoIndex]));
    return ClipMovieReader(std::move(input), videoIndex, std::move(decoder));
}

ClipMovieReader::ClipMovieReader(ffmpeg::Input input, int videoIndex, ffmpeg::Codec decoder)
    : m_input(std::move(input))
    , m_videoIndex(videoIndex)
    , m_decoder(std::move(decoder)) {
}

Result<const AVFrame*, ClipMediaError> ClipMovieReader::frameAt(ClipTime time) {
    const std::int64_t target = ffmpeg::streamTicks(time, videoStream().time_base);
    const bool readsOn = m_hasShown && target >= m_lastTarget && !keyFrameAhead(target);
    if (!readsOn)
        if (const auto sought = seek(target); !sought)
            return failure(sought.error());
    m_lastTarget = target;
    while (true) {
        checkCancellation();
        if (!m_hasNext) {
            VISTREL_TRY(const bool decoded, decodeNext(*m_next));
            if (!decoded) {
                if (isCutShort(target))
                    return failure(ffmpeg::mediaError(AVERROR_EOF, "decode the frame at a time"));
                break;
            }
            m_hasNext = true;
        }
        // The first frame stands for any earlier time.
        if (m_hasShown && timestamp(*m_next) > target)
            break;
        av_frame_unref(m_shown.get());
        av_frame_move_ref(m_shown.get(), m_next.get());
        m_hasShown = true;
        m_hasNext = false;
    }
    if (!m_hasShown)
        return failure(ffmpeg::mediaError(AVERROR_EOF, "decode a frame"));
    return static_cast<const AVFrame*>(m_shown.get());
}

Result<void, ClipMediaError> ClipMovieReader::seek(std::int64_t target) {
    if (const int code = av_seek_frame(m_input.get(), m_videoIndex, target, AVSEEK_FLAG_BACKWARD);
        code < 0)
        return failure(ffmpeg::mediaError(code, "seek"));
    avcodec_flush_buffers(m_decoder.get());
    av_frame_unref(m_shown.get());
    av_frame_unref(m_next.get());
    m_hasShown = m_hasNext = m_draining = false;
    return {};
}

Result<bool, ClipMediaError> ClipMovieReader::decodeNext(AVFrame& frame) {
    while (true) {
        const int received = avcodec_receive_frame(m_decoder.get(), &frame);
        if (received == 0)
            return true;
        if (received == AVERROR_EOF)
            return false;
        if (received != AVERROR(EAGAIN))
            return failure(ffmpeg::mediaError(received, "decode"));
        if (m_draining)
            return false;
        const int read = av_read_frame(m_input.get(), m_packet.get());
        if (read == AVERROR_EOF) {
            m_draining = true;
            avcodec_send_packet(m_decoder.get(), nullptr);
            continue;
        }
        if (read < 0)
            return failure(ffmpeg::mediaError(read, "read"));
        const bool isVideo = m_packet->stream_index == m_videoIndex;
        const int sent = isVideo ? avcodec_send_packet(m_decoder.get(), m_packet.get()) : 0;
        av_packet_unref(m_packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return failure(ffmpeg::mediaError(sent, "decode"));
    }
}

// Decoding on to a time past the next key frame would decode a whole stretch only to drop it:
// a seek there starts at that key frame instead.
bool ClipMovieReader::keyFrameAhead(std::int64_t target) const {
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(
        m_input->streams[m_videoIndex], target, AVSEEK_FLAG_BACKWARD);
    return key != nullptr && key->timestamp > timestamp(m_hasNext ? *m_next : *m_shown);
}

// A stream that ends before a time inside the duration it states was cut short: its last
// frame would otherwise stand for every later time.
bool ClipMovieReader::isCutShort(std::int64_t target) const {
    const std::int64_t stated = videoStream().duration;
    if (!m_hasShown || stated == AV_NOPTS_VALUE || target >= stated)
        return false;
    return timestamp(*m_shown) + std::max<std::int64_t>(m_shown->pkt_duration, 1) <= target;
}

std::int64_t ClipMovieReader::timestamp(const AVFrame& frame) {
    return frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
}

} // namespace vistrel
