#include "VistrelKit/RecordingMedia/RecordingAudioMix.h"

#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Clips/FFmpegHandles.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <cstdio>
#include <vector>

namespace vistrel::RecordingAudioMix {

namespace {

constexpr int mixRate = 48000;
constexpr int mixChannels = 2;
constexpr std::int64_t mixBitRate = 128000;
constexpr float sourceVolume = 0.5f;

Failure<ClipMediaError> mixFailed(int code, const char* step) {
    return failure(ClipMediaError(ffmpeg::mediaError(code, step)));
}

// One source track: its decoder, its conversion to planar float stereo at 48 kHz, and the
// samples decoded but not yet mixed, placed on the movie's time line from sample `start` on.
struct MixSource {
    int index = -1;
    ffmpeg::Codec decoder;
    ffmpeg::Resampler resampler;
    std::vector<float> channels[mixChannels];
    std::int64_t start = 0;
    bool ended = false;

    std::int64_t end() const { return start + std::int64_t(channels[0].size()); }
};

// Mixes the movie's two audio tracks into one AAC track of a new movie; video is copied.
class Mix {
public:
    Mix(QString source, QString output)
        : m_source(std::move(source))
        , m_outputPath(std::move(output)) {}

    // None: fewer than two audio tracks, nothing to do.
    Result<bool, ClipMediaError> run();

private:
    Result<void, ClipMediaError> openOutput();
    Result<void, ClipMediaError> decode(MixSource& source, const AVPacket* packet);
    Result<void, ClipMediaError> take(MixSource& source, const AVFrame& frame);
    Result<void, ClipMediaError> encodeReady(bool flushing);
    Result<void, ClipMediaError> send(const AVFrame* frame);

    const QString m_source;
    const QString m_outputPath;
    ffmpeg::Input m_input;
    int m_videoIndex = -1;
    MixSource m_sources[2];
    ffmpeg::Output m_output;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    ffmpeg::Codec m_encoder;
    ffmpeg::Packet m_packet = ffmpeg::makePacket();
    std::int64_t m_mixed = 0;
};

Result<bool, ClipMediaError> Mix::run() {
    VISTREL_TRY(m_input, ffmpeg::openInput(m_source));
    int audioTracks = 0;
    for (unsigned index = 0; index < m_input->nb_streams; ++index) {
        const AVCodecParameters& parameters = *m_input->streams[index]->codecpar;
        if (parameters.codec_type == AVMEDIA_TYPE_AUDIO) {
            if (audioTracks < 2)
                m_sources[audioTracks].index = int(index);
            ++audioTracks;
        } else if (parameters.codec_type == AVMEDIA_TYPE_VIDEO && m_videoIndex < 0) {
            m_videoIndex = int(index);
        }
    }
    if (audioTracks > 2)
        return failure(ClipFailure::invalid);
    if (audioTracks < 2)
        return false;
    if (m_videoIndex < 0)
        return failure(ClipFailure::unreadable);
    for (MixSource& source : m_sources) {
        VISTREL_TRY(source.decoder, ffmpeg::openDecoder(*m_input->streams[source.index]));
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* resampler = nullptr;
        if (const int code = swr_alloc_set_opts2(
                &resampler, &stereo, AV_SAMPLE_FMT_FLTP, mixRate, &source.decoder->ch_layout,
                source.decoder->sample_fmt, source.decoder->sample_rate, 0, nullptr);
            code < 0)
            return mixFailed(code, "set up the audio conversion");
        source.resampler.reset(resampler);
        if (const int code = swr_init(resampler); code < 0)
            return mixFailed(code, "set up the audio conversion");
    }
    if (auto opened = openOutput(); !opened)
        return failure(opened.error());

    while (true) {
        checkCancellation();
        const int read = av_read_frame(m_input.get(), m_packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return mixFailed(read, "read");
        const int index = m_packet->stream_index;
        if (index == m_videoIndex) {
            av_packet_rescale_ts(m_packet.get(), m_input->streams[index]->time_base,
                                 m_video->time_base);
            m_packet->stream_index = m_video->index;
            m_packet->pos = -1;
            const int written = av_interleaved_write_frame(m_output.get(), m_packet.get());
            if (written < 0)
                return mixFailed(written, "write the movie");
            continue;
        }
        for (MixSource& source : m_sources)
            if (index == source.index) {
                auto decoded = decode(source, m_packet.get());
                av_packet_unref(m_packet.get());
                if (!decoded)
                    return failure(decoded.error());
            }
        av_packet_unref(m_packet.get());
    }
    for (MixSource& source : m_sources) {
        if (auto decoded = decode(source, nullptr); !decoded)
            return failure(decoded.error());
        source.ended = true;
    }
    if (auto encoded = encodeReady(true); !encoded)
        return failure(encoded.error());
    if (auto flushed = send(nullptr); !flushed)
        return failure(flushed.error());
    if (const int code = av_write_trailer(m_output.get()); code < 0)
        return mixFailed(code, "finish the movie");
    return true;
}

Result<void, ClipMediaError> Mix::openOutput() {
    AVFormatContext* output = nullptr;
    const QByteArray path = QFile::encodeName(m_outputPath);
    if (const int code = avformat_alloc_output_context2(&output, nullptr, "mp4", path.constData());
        code < 0)
        return mixFailed(code, "create the movie");
    m_output.reset(output);

    const AVStream& video = *m_input->streams[m_videoIndex];
    m_video = avformat_new_stream(m_output.get(), nullptr);
    if (m_video == nullptr)
        throw std::bad_alloc();
    if (const int code = avcodec_parameters_copy(m_video->codecpar, video.codecpar); code < 0)
        return mixFailed(code, "copy the video stream");
    m_video->codecpar->codec_tag = 0;
    m_video->time_base = video.time_base;

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr)
        return failure(ClipFailure::encoding);
    m_encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext& encoder = *m_encoder;
    encoder.sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.sample_rate = mixRate;
    av_channel_layout_default(&encoder.ch_layout, mixChannels);
    encoder.bit_rate = mixBitRate;
    encoder.time_base = AVRational{1, mixRate};
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int code = avcodec_open2(&encoder, codec, nullptr); code < 0)
        return mixFailed(code, "open the audio encoder");
    m_audio = avformat_new_stream(m_output.get(), nullptr);
    if (m_audio == nullptr)
        throw std::bad_alloc();
    if (const int code = avcodec_parameters_from_context(m_audio->codecpar, &encoder); code < 0)
        return mixFailed(code, "set up the audio stream");
    m_audio->time_base = encoder.time_base;

    if (const int code = avio_open(&m_output->pb, path.constData(), AVIO_FLAG_WRITE); code < 0)
        return mixFailed(code, "open the movie");
    if (const int code = avformat_write_header(m_output.get(), nullptr); code < 0)
        return mixFailed(code, "write the movie header");
    return {};
}

Result<void, ClipMediaError> Mix::decode(MixSource& source, const AVPacket* packet) {
    if (const int sent = avcodec_send_packet(source.decoder.get(), packet);
        sent < 0 && sent != AVERROR_EOF)
        return mixFailed(sent, "decode");
    const ffmpeg::Frame frame = ffmpeg::makeFrame();
    while (true) {
        const int received = avcodec_receive_frame(source.decoder.get(), frame.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return encodeReady(false);
        if (received < 0)
            return mixFailed(received, "decode");
        auto taken = take(source, *frame);
        av_frame_unref(frame.get());
        if (!taken)
            return taken;
    }
}

// Places a decoded frame on the time line: a gap before it becomes silence, a part that
// overlaps what the source already gave is dropped.
Result<void, ClipMediaError> Mix::take(MixSource& source, const AVFrame& frame) {
    if (frame.nb_samples <= 0)
        return {};
    const int capacity = int(swr_get_out_samples(source.resampler.get(), frame.nb_samples));
    std::vector<float> converted[mixChannels];
    std::uint8_t* planes[mixChannels];
    for (int channel = 0; channel < mixChannels; ++channel) {
        converted[channel].resize(std::size_t(std::max(capacity, 0)));
        planes[channel] = reinterpret_cast<std::uint8_t*>(converted[channel].data());
    }
    const int count =
        swr_convert(source.resampler.get(), planes, capacity,
                    const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    if (count < 0)
        return mixFailed(count, "convert audio");
    const std::int64_t ticks =
        frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    const AVRational base = m_input->streams[source.index]->time_base;
    const std::int64_t at =
        ticks == AV_NOPTS_VALUE ? source.end() : av_rescale_q(ticks, base, {1, mixRate});
    // Nothing before what is mixed already, or before what the source gave, is taken again.
    if (source.channels[0].empty())
        source.start = std::max(source.start, m_mixed);
    if (const std::int64_t gap = at - source.end(); gap > 0)
        for (auto& channel : source.channels)
            channel.resize(channel.size() + std::size_t(gap), 0.0f);
    const std::int64_t skip = std::clamp<std::int64_t>(source.end() - at, 0, count);
    for (int channel = 0; channel < mixChannels; ++channel)
        source.channels[channel].insert(source.channels[channel].end(),
                                        converted[channel].begin() + skip,
                                        converted[channel].begin() + count);
    return {};
}

// Mixes and encodes every whole frame both sources have reached; an ended source counts as
// silence, and flushing mixes what is left.
Result<void, ClipMediaError> Mix::encodeReady(bool flushing) {
    const int frameSize = m_encoder->frame_size > 0 ? m_encoder->frame_size : 1024;
    const auto reach = [&](const MixSource& source) {
        return source.ended ? std::numeric_limits<std::int64_t>::max() : source.end();
    };
    std::int64_t ready = std::min(reach(m_sources[0]), reach(m_sources[1]));
    if (flushing)
        ready = std::max(m_sources[0].end(), m_sources[1].end());
    while (ready - m_mixed >= frameSize || (flushing && ready > m_mixed)) {
        const int count = int(std::min<std::int64_t>(frameSize, ready - m_mixed));
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = mixRate;
        av_channel_layout_default(&frame->ch_layout, mixChannels);
        frame->nb_samples = count;
        if (const int code = av_frame_get_buffer(frame.get(), 0); code < 0)
            return mixFailed(code, "encode audio");
        for (int channel = 0; channel < mixChannels; ++channel) {
            auto* out = reinterpret_cast<float*>(frame->data[channel]);
            std::fill(out, out + count, 0.0f);
            for (MixSource& source : m_sources) {
                const std::int64_t from = m_mixed - source.start;
                for (int i = 0; i < count; ++i) {
                    const std::int64_t at = from + i;
                    if (at >= 0 && at < std::int64_t(source.channels[channel].size()))
                        out[i] += sourceVolume * source.channels[channel][std::size_t(at)];
                }
            }
        }
        frame->pts = m_mixed;
        m_mixed += count;
        // What is mixed is dropped from the sources' buffers.
        for (MixSource& source : m_sources) {
            const std::int64_t used = std::clamp<std::int64_t>(
                m_mixed - source.start, 0, std::int64_t(source.channels[0].size()));
            for (auto& channel : source.channels)
                channel.erase(channel.begin(), channel.begin() + used);
            source.start += used;
        }
        if (auto sent = send(frame.get()); !sent)
            return sent;
    }
    return {};
}

Result<void, ClipMediaError> Mix::send(const AVFrame* frame) {
    if (const int code = avcodec_send_frame(m_encoder.get(), frame); code < 0)
        return mixFailed(code, "encode audio");
    while (true) {
        const int received = avcodec_receive_packet(m_encoder.get(), m_packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        if (received < 0)
            return mixFailed(received, "encode audio");
        av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_audio->time_base);
        m_packet->stream_index = m_audio->index;
        const int written = av_interleaved_write_frame(m_output.get(), m_packet.get());
        av_packet_unref(m_packet.get());
        if (written < 0)
            return mixFailed(written, "write the movie");
    }
}

QString temporaryPath(const QString& path) {
    return QFileInfo(path).dir().filePath(
        QStringLiteral(".Vistrel-mix-%1.mp4")
            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
}

// Removes the temporary file however the mix ends.
struct TemporaryFile {
    QString path;
    ~TemporaryFile() { QFile::remove(path); }
};

} // namespace

Task<Result<void, ClipMediaError>> merge(QString path) {
    co_await resumeOn(ThreadPool::blockingIO());
    const TemporaryFile temporary{temporaryPath(path)};
    Result<bool, ClipMediaError> mixed = Mix(path, temporary.path).run();
    if (!mixed)
        co_return failure(mixed.error());
    if (!*mixed)
        co_return Result<void, ClipMediaError>{};
    const auto inspected = co_await ClipMedia::inspect(QUrl::fromLocalFile(temporary.path));
    if (!inspected)
        co_return failure(inspected.error());
    co_await resumeOn(ThreadPool::blockingIO());
    // rename(2) replaces the movie in one step: a reader sees the old file or the new one.
    if (std::rename(QFile::encodeName(temporary.path).constData(),
                    QFile::encodeName(path).constData()) != 0)
        co_return failure(FileError{FileFailure::writeFailed, path, errno});
    co_return Result<void, ClipMediaError>{};
}

Task<Result<int, ClipMediaError>> audioTrackCount(QString path) {
    co_await resumeOn(ThreadPool::blockingIO());
    auto input = ffmpeg::openInput(path);
    if (!input)
        co_return failure(input.error());
    int count = 0;
    for (unsigned index = 0; index < (*input)->nb_streams; ++index)
        if ((*input)->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            ++count;
    co_return count;
}

} // namespace vistrel::RecordingAudioMix
