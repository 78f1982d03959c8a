#include "VistrelKit/Clips/ClipMP4Encoder.h"

#include "VistrelKit/Clips/ClipMovieReader.h"
#include "VistrelKit/Clips/FFmpegHandles.h"
#include "VistrelKit/Runtime/Cancellation.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QFile>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace vistrel::ClipMP4Encoder {

namespace {

using ffmpeg::mediaError;

Failure<ClipMediaError> failed(int code, const char* step) {
    return failure(ClipMediaError(mediaError(code, step)));
}

// One stream of the output: its encoder and where its packets go.
struct OutputStream {
    ffmpeg::Codec encoder;
    AVStream* stream = nullptr;
};

// The whole export: the source's decoders, the output's encoders, and the cut.
class Cut {
public:
    Cut(const ClipSnapshot& snapshot, QString output)
        : m_range(snapshot.document.range)
        , m_source(snapshot.sourceURL.toLocalFile())
        , m_outputPath(std::move(output)) {}

    Result<void, ClipMediaError> run();

private:
    Result<void, ClipMediaError> openSource();
    Result<void, ClipMediaError> openOutput();
    Result<void, ClipMediaError> addVideo();
    Result<void, ClipMediaError> addAudio();
    Result<void, ClipMediaError> transcode();
    Result<void, ClipMediaError> decoded(AVCodecContext& decoder, bool isVideo);
    Result<void, ClipMediaError> takeVideoFrame(AVFrame& frame);
    Result<void, ClipMediaError> emitVideo(ffmpeg::Frame frame, std::int64_t outputTicks);
    Result<void, ClipMediaError> sendHeldVideo(std::int64_t nextTicks);
    Result<void, ClipMediaError> takeAudioFrame(const AVFrame& frame);
    Result<void, ClipMediaError> encodeAudio(bool flushing);
    Result<void, ClipMediaError> send(OutputStream& output, const AVFrame* frame);

    const ClipRange m_range;
    const QString m_source;
    const QString m_outputPath;

    ffmpeg::Input m_input;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    ffmpeg::Codec m_videoDecoder;
    ffmpeg::Codec m_audioDecoder;
    ffmpeg::Output m_output;
    OutputStream m_video;
    std::optional<OutputStream> m_audio;
    ffmpeg::Scaler m_scaler;
    ffmpeg::Resampler m_resampler;
    ffmpeg::Fifo m_fifo;
    ffmpeg::Packet m_packet = ffmpeg::makePacket();

    // The cut in the source's video ticks and in audio samples.
    std::int64_t m_videoStart = 0;
    std::int64_t m_videoEnd = 0;
    std::int64_t m_audioStart = 0;
    std::int64_t m_audioEnd = 0;
    // The last frame at or before the start: the first frame of the cut.
    ffmpeg::Frame m_opening;
    // A frame waits until the next one is known, so that its duration is.
    ffmpeg::Frame m_held;
    std::int64_t m_heldTicks = 0;
    std::map<std::int64_t, std::int64_t> m_durations;
    bool m_videoDone = false;
    bool m_audioDone = true;
    std::int64_t m_audioWritten = 0;
};

Result<void, ClipMediaError> Cut::run() {
    if (auto opened = openSource(); !opened)
        return opened;
    if (auto opened = openOutput(); !opened)
        return opened;
    return transcode();
}

Result<void, ClipMediaError> Cut::openSource() {
    VISTREL_TRY(m_input, ffmpeg::openInput(m_source));
    for (unsigned index = 0; index < m_input->nb_streams; ++index) {
        const AVStream& stream = *m_input->streams[index];
        if (m_videoIndex < 0 && isVideoStream(stream))
            m_videoIndex = int(index);
        else if (m_audioIndex < 0 && stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            m_audioIndex = int(index);
    }
    if (m_videoIndex < 0)
        return failure(ClipFailure::unreadable);
    VISTREL_TRY(m_videoDecoder, ffmpeg::openDecoder(*m_input->streams[m_videoIndex]));
    const AVRational videoBase = m_input->streams[m_videoIndex]->time_base;
    m_videoStart = ffmpeg::streamTicks(m_range.start, videoBase);
    m_videoEnd = ffmpeg::streamTicks(m_range.end, videoBase);
    if (m_audioIndex >= 0) {
        VISTREL_TRY(m_audioDecoder, ffmpeg::openDecoder(*m_input->streams[m_audioIndex]));
        const AVRational perSample{1, m_audioDecoder->sample_rate};
        m_audioStart = ffmpeg::streamTicks(m_range.start, perSample);
        m_audioEnd = ffmpeg::streamTicks(m_range.end, perSample);
        m_audioDone = false;
    }
    return {};
}

Result<void, ClipMediaError> Cut::openOutput() {
    AVFormatContext* output = nullptr;
    const QByteArray path = QFile::encodeName(m_outputPath);
    if (const int code = avformat_alloc_output_context2(&output, nullptr, "mp4", path.constData());
        code < 0)
        return failed(code, "create the movie");
    m_output.reset(output);
    if (auto added = addVideo(); !added)
        return added;
    if (m_audioDecoder)
        if (auto added = addAudio(); !added)
            return added;
    if (const int code = avio_open(&m_output->pb, path.constData(), AVIO_FLAG_WRITE); code < 0)
        return failed(code, "open the movie");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int code = avformat_write_header(m_output.get(), &options);
    av_dict_free(&options);
    if (code < 0)
        return failed(code, "write the movie header");
    return {};
}

Result<void, ClipMediaError> Cut::addVideo() {
    const AVStream& source = *m_input->streams[m_videoIndex];
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr)
        return failure(ClipFailure::encoding);
    m_video.encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext& encoder = *m_video.encoder;
    encoder.width = m_videoDecoder->width;
    encoder.height = m_videoDecoder->height;
    // 4:2:0 needs even sides; an odd-sized movie keeps every pixel in 4:4:4.
    encoder.pix_fmt =
        encoder.width % 2 == 0 && encoder.height % 2 == 0 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV444P;
    encoder.time_base = source.time_base;
    const AVRational rate =
        av_guess_frame_rate(m_input.get(), const_cast<AVStream*>(&source), nullptr);
    encoder.framerate = rate.num > 0 ? rate : AVRational{30, 1};
    encoder.sample_aspect_ratio = m_videoDecoder->sample_aspect_ratio;
    encoder.color_range = m_videoDecoder->color_range;
    encoder.color_primaries = m_videoDecoder->color_primaries;
    encoder.color_trc = m_videoDecoder->color_trc;
    encoder.colorspace = m_videoDecoder->colorspace;
    encoder.thread_count = 0;
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder.priv_data, "preset", preset, 0);
    av_opt_set(encoder.priv_data, "crf", constantRateFactor, 0);
    if (const int code = avcodec_open2(&encoder, codec, nullptr); code < 0)
        return failed(code, "open the video encoder");
    m_video.stream = avformat_new_stream(m_output.get(), nullptr);
    if (m_video.stream == nullptr)
        throw std::bad_alloc();
    if (const int code = avcodec_parameters_from_context(m_video.stream->codecpar, &encoder);
        code < 0)
        return failed(code, "set up the video stream");
    m_video.stream->time_base = encoder.time_base;
    // Players turn the picture as the source asked.
    std::size_t size = 0;
    if (const std::uint8_t* matrix =
            av_stream_get_side_data(&source, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
        if (std::uint8_t* copy =
                av_stream_new_side_data(m_video.stream, AV_PKT_DATA_DISPLAYMATRIX, size))
            std::copy(matrix, matrix + size, copy);
    }
    if (m_videoDecoder->pix_fmt != encoder.pix_fmt) {
        m_scaler.reset(sws_getContext(encoder.width, encoder.height, m_videoDecoder->pix_fmt,
                                      encoder.width, encoder.height, encoder.pix_fmt, SWS_BICUBIC,
                                      nullptr, nullptr, nullptr));
        if (!m_scaler)
            return failure(ClipFailure::encoding);
    }
    return {};
}

Result<void, ClipMediaError> Cut::addAudio() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr)
        return failure(ClipFailure::encoding);
    OutputStream audio;
    audio.encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext& encoder = *audio.encoder;
    AVCodecContext& decoder = *m_audioDecoder;
    encoder.sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.sample_rate = decoder.sample_rate;
    if (const int code = av_channel_layout_copy(&encoder.ch_layout, &decoder.ch_layout); code < 0)
        return failed(code, "set up the audio encoder");
    if (encoder.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&encoder.ch_layout, decoder.ch_layout.nb_channels);
    encoder.bit_rate = audioBitRate;
    encoder.time_base = AVRational{1, encoder.sample_rate};
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int code = avcodec_open2(&encoder, codec, nullptr); code < 0)
        return failed(code, "open the audio encoder");
    audio.stream = avformat_new_stream(m_output.get(), nullptr);
    if (audio.stream == nullptr)
        throw std::bad_alloc();
    if (const int code = avcodec_parameters_from_context(audio.stream->codecpar, &encoder);
        code < 0)
        return failed(code, "set up the audio stream");
    audio.stream->time_base = encoder.time_base;

    SwrContext* resampler = nullptr;
    if (const int code = swr_alloc_set_opts2(&resampler, &encoder.ch_layout, encoder.sample_fmt,
                                             encoder.sample_rate, &decoder.ch_layout,
                                             decoder.sample_fmt, decoder.sample_rate, 0, nullptr);
        code < 0)
        return failed(code, "set up the audio conversion");
    m_resampler.reset(resampler);
    if (const int code = swr_init(m_resampler.get()); code < 0)
        return failed(code, "set up the audio conversion");
    m_fifo.reset(av_audio_fifo_alloc(encoder.sample_fmt, encoder.ch_layout.nb_channels,
                                     encoder.frame_size > 0 ? encoder.frame_size : 1024));
    if (!m_fifo)
        throw std::bad_alloc();
    m_audio = std::move(audio);
    return {};
}

Result<void, ClipMediaError> Cut::transcode() {
    if (const int code =
            av_seek_frame(m_input.get(), m_videoIndex, m_videoStart, AVSEEK_FLAG_BACKWARD);
        code < 0)
        return failed(code, "seek");
    while (!m_videoDone || !m_audioDone) {
        checkCancellation();
        const int read = av_read_frame(m_input.get(), m_packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return failed(read, "read");
        const int index = m_packet->stream_index;
        const bool isVideo = index == m_videoIndex && !m_videoDone;
        const bool isAudio = index == m_audioIndex && !m_audioDone;
        AVCodecContext* decoder = isVideo   ? m_videoDecoder.get()
                                  : isAudio ? m_audioDecoder.get()
                                            : nullptr;
        const int sent = decoder != nullptr ? avcodec_send_packet(decoder, m_packet.get()) : 0;
        av_packet_unref(m_packet.get());
        if (sent < 0)
            return failed(sent, "decode");
        if (decoder != nullptr)
            if (auto taken = decoded(*decoder, isVideo); !taken)
                return taken;
    }
    // Whatever the decoders still hold belongs to the end of the range.
    if (!m_videoDone) {
        avcodec_send_packet(m_videoDecoder.get(), nullptr);
        if (auto taken = decoded(*m_videoDecoder, true); !taken)
            return taken;
    }
    if (!m_audioDone) {
        avcodec_send_packet(m_audioDecoder.get(), nullptr);
        if (auto taken = decoded(*m_audioDecoder, false); !taken)
            return taken;
    }
    if (m_opening)
        if (auto emitted = emitVideo(std::move(m_opening), 0); !emitted)
            return emitted;
    if (!m_held)
        return failure(ClipFailure::encoding);
    if (auto sent = sendHeldVideo(m_videoEnd - m_videoStart); !sent)
        return sent;
    if (auto flushed = send(m_video, nullptr); !flushed)
        return flushed;
    if (m_audio) {
        if (auto encoded = encodeAudio(true); !encoded)
            return encoded;
        if (auto flushed = send(*m_audio, nullptr); !flushed)
            return flushed;
    }
    if (const int code = av_write_trailer(m_output.get()); code < 0)
        return failed(code, "finish the movie");
    return {};
}

Result<void, ClipMediaError> Cut::decoded(AVCodecContext& decoder, bool isVideo) {
    const ffmpeg::Frame frame = ffmpeg::makeFrame();
    while (true) {
        const int received = avcodec_receive_frame(&decoder, frame.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        if (received < 0)
            return failed(received, "decode");
        auto taken = isVideo ? takeVideoFrame(*frame) : takeAudioFrame(*frame);
        av_frame_unref(frame.get());
        if (!taken)
            return taken;
    }
}

Result<void, ClipMediaError> Cut::takeVideoFrame(AVFrame& frame) {
    if (m_videoDone)
        return {};
    const std::int64_t ticks =
        frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    ffmpeg::Frame kept = ffmpeg::makeFrame();
    av_frame_move_ref(kept.get(), &frame);
    if (ticks <= m_videoStart) {
        m_opening = std::move(kept);
        return {};
    }
    if (m_opening)
        if (auto emitted = emitVideo(std::move(m_opening), 0); !emitted)
            return emitted;
    if (ticks >= m_videoEnd) {
        m_videoDone = true;
        return {};
    }
    // A frame after the start with nothing before it opens the cut itself.
    return emitVideo(std::move(kept), m_held ? ticks - m_videoStart : 0);
}

Result<void, ClipMediaError> Cut::emitVideo(ffmpeg::Frame frame, std::int64_t outputTicks) {
    if (m_held)
        if (auto sent = sendHeldVideo(outputTicks); !sent)
            return sent;
    if (m_scaler) {
        ffmpeg::Frame converted = ffmpeg::makeFrame();
        converted->format = m_video.encoder->pix_fmt;
        converted->width = m_video.encoder->width;
        converted->height = m_video.encoder->height;
        if (const int code = av_frame_get_buffer(converted.get(), 0); code < 0)
            return failed(code, "convert a frame");
        sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, frame->height, converted->data,
                  converted->linesize);
        frame = std::move(converted);
    }
    frame->pts = outputTicks;
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    m_held = std::move(frame);
    m_heldTicks = outputTicks;
    return {};
}

Result<void, ClipMediaError> Cut::sendHeldVideo(std::int64_t nextTicks) {
    m_durations[m_heldTicks] = std::max<std::int64_t>(nextTicks - m_heldTicks, 1);
    const ffmpeg::Frame frame = std::move(m_held);
    return send(m_video, frame.get());
}

Result<void, ClipMediaError> Cut::takeAudioFrame(const AVFrame& frame) {
    if (m_audioDone || frame.nb_samples <= 0)
        return {};
    const AVRational perSample{1, m_audioDecoder->sample_rate};
    const AVRational base = m_input->streams[m_audioIndex]->time_base;
    const std::int64_t ticks =
        frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    const std::int64_t first = av_rescale_q(ticks, base, perSample);
    const std::int64_t last = first + frame.nb_samples;
    if (last <= m_audioStart)
        return {};
    if (first >= m_audioEnd) {
        m_audioDone = true;
        return {};
    }
    ffmpeg::Frame converted = ffmpeg::makeFrame();
    converted->format = m_audio->encoder->sample_fmt;
    converted->sample_rate = m_audio->encoder->sample_rate;
    av_channel_layout_copy(&converted->ch_layout, &m_audio->encoder->ch_layout);
    converted->nb_samples = frame.nb_samples;
    if (const int code = av_frame_get_buffer(converted.get(), 0); code < 0)
        return failed(code, "convert audio");
    const int count =
        swr_convert(m_resampler.get(), converted->data, frame.nb_samples,
                    const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    if (count < 0)
        return failed(count, "convert audio");
    const std::int64_t skip = std::max<std::int64_t>(m_audioStart - first, 0);
    const std::int64_t keep = std::min<std::int64_t>(count, m_audioEnd - first) - skip;
    if (keep > 0) {
        const int bytesPerSample = av_get_bytes_per_sample(m_audio->encoder->sample_fmt);
        std::vector<void*> planes;
        for (int channel = 0; channel < converted->ch_layout.nb_channels; ++channel)
            planes.push_back(converted->extended_data[channel] + skip * bytesPerSample);
        if (av_audio_fifo_write(m_fifo.get(), planes.data(), int(keep)) < keep)
            throw std::bad_alloc();
    }
    if (last >= m_audioEnd)
        m_audioDone = true;
    return encodeAudio(false);
}

Result<void, ClipMediaError> Cut::encodeAudio(bool flushing) {
    const int frameSize = m_audio->encoder->frame_size > 0 ? m_audio->encoder->frame_size : 1024;
    while (av_audio_fifo_size(m_fifo.get()) >= frameSize ||
           (flushing && av_audio_fifo_size(m_fifo.get()) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(m_fifo.get()));
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        frame->format = m_audio->encoder->sample_fmt;
        frame->sample_rate = m_audio->encoder->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &m_audio->encoder->ch_layout);
        frame->nb_samples = count;
        if (const int code = av_frame_get_buffer(frame.get(), 0); code < 0)
            return failed(code, "encode audio");
        av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->data), count);
        frame->pts = m_audioWritten;
        m_audioWritten += count;
        if (auto sent = send(*m_audio, frame.get()); !sent)
            return sent;
    }
    return {};
}

// Sends a frame (or the end, for none) to an encoder and writes what comes out.
Result<void, ClipMediaError> Cut::send(OutputStream& output, const AVFrame* frame) {
    if (const int code = avcodec_send_frame(output.encoder.get(), frame); code < 0)
        return failed(code, "encode");
    while (true) {
        const int received = avcodec_receive_packet(output.encoder.get(), m_packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        if (received < 0)
            return failed(received, "encode");
        if (&output == &m_video) {
            if (const auto duration = m_durations.find(m_packet->pts);
                duration != m_durations.end()) {
                m_packet->duration = duration->second;
                m_durations.erase(duration);
            }
        }
        av_packet_rescale_ts(m_packet.get(), output.encoder->time_base, output.stream->time_base);
        m_packet->stream_index = output.stream->index;
        const int written = av_interleaved_write_frame(m_output.get(), m_packet.get());
        av_packet_unref(m_packet.get());
        if (written < 0)
            return failed(written, "write the movie");
    }
}

} // namespace

Result<void, ClipMediaError> encode(const ClipSnapshot& snapshot, const QString& output) {
    return Cut(snapshot, output).run();
}

} // namespace vistrel::ClipMP4Encoder
