#include "VistrelKit/RecordingMedia/ClipWriter.h"

#include "VistrelKit/Clips/FFmpegHandles.h"
#include "VistrelKit/RecordingMedia/RecordingAudioMix.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Clock.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QFile>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistrel {

namespace {

// The encoder the CPU benchmark settled on: x264's fastest preset, tuned for no latency.
constexpr const char* videoPreset = "ultrafast";
constexpr const char* videoTune = "zerolatency";

Failure<ClipMediaError> writerFailed(int code, const char* step) {
    return failure(ClipMediaError(ffmpeg::mediaError(code, step)));
}

double systemUptime() {
    return double(uptimeNanoseconds()) / 1e9;
}

// Where a frame of `frame`'s shape goes in the output, aspect kept and centred; even, for the
// halved colour planes. Within two pixels of the whole output it takes all of it.
QRect fittedRect(QSize frame, QSize output) {
    const double scale =
        std::min(double(output.width()) / frame.width(), double(output.height()) / frame.height());
    const int width = std::max(2, int(std::lround(frame.width() * scale)) & ~1);
    const int height = std::max(2, int(std::lround(frame.height() * scale)) & ~1);
    if (output.width() - width <= 2 && output.height() - height <= 2)
        return QRect(QPoint(0, 0), output);
    return QRect(((output.width() - width) / 2) & ~1, ((output.height() - height) / 2) & ~1, width,
                 height);
}

// Black in limited-range 4:2:0.
void fillBlack(AVFrame& picture) {
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? picture.height : (picture.height + 1) / 2;
        std::memset(picture.data[plane], plane == 0 ? 16 : 128,
                    std::size_t(picture.linesize[plane]) * std::size_t(rows));
    }
}

} // namespace

// FFmpeg's side: the muxer, the encoders and the conversion of BGRA frames to BT.709 YUV.
struct ClipWriter::Encoding {
    struct AudioTrack {
        ffmpeg::Codec encoder;
        AVStream* stream = nullptr;
        std::vector<float> pending[channelCount];
        // Sample position, on the movie's time line, of `pending`'s first sample.
        std::int64_t pendingStart = 0;
        std::optional<std::int64_t> lastTicks;
    };

    ffmpeg::Output output;
    ffmpeg::Codec video;
    AVStream* videoStream = nullptr;
    std::vector<AudioTrack> audio;
    ffmpeg::Scaler scaler;
    ffmpeg::Frame picture = ffmpeg::makeFrame();
    ffmpeg::Packet packet = ffmpeg::makePacket();
    std::int64_t frameTicks = 0;

    Result<void, ClipMediaError> open(const QString& path, PixelSize size,
                                      const RecordingConfiguration& configuration,
                                      int audioSources);
    Result<void, ClipMediaError> addAudio();
    Result<void, ClipMediaError> encodeFrame(const QImage& image, std::int64_t ticks);
    Result<void, ClipMediaError> encodeAudio(AudioTrack& track, std::int64_t endSample,
                                             bool flushing);
    Result<void, ClipMediaError> drain(AVCodecContext& encoder, AVStream& stream,
                                       std::optional<std::int64_t> duration);
    Result<void, ClipMediaError> flush();
};

Result<void, ClipMediaError> ClipWriter::Encoding::open(const QString& path, PixelSize size,
                                                        const RecordingConfiguration& configuration,
                                                        int audioSources) {
    AVFormatContext* made = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (const int code = avformat_alloc_output_context2(&made, nullptr, "mp4", file.constData());
        code < 0)
        return writerFailed(code, "create the movie");
    output.reset(made);
    // Every packet reaches the file at once, so a killed process loses no finished fragment.
    output->flags |= AVFMT_FLAG_FLUSH_PACKETS;

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr)
        return failure(ClipFailure::encoding);
    video.reset(avcodec_alloc_context3(codec));
    AVCodecContext& encoder = *video;
    encoder.width = int(size.width);
    encoder.height = int(size.height);
    encoder.pix_fmt = AV_PIX_FMT_YUV420P;
    encoder.time_base = AVRational{1, timescale};
    encoder.framerate = AVRational{int(configuration.fps), 1};
    encoder.bit_rate = configuration.bitrate(size);
    encoder.max_b_frames = 0;
    encoder.color_primaries = AVCOL_PRI_BT709;
    encoder.color_trc = AVCOL_TRC_BT709;
    encoder.colorspace = AVCOL_SPC_BT709;
    encoder.color_range = AVCOL_RANGE_MPEG;
    encoder.thread_count = 0;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder.priv_data, "preset", videoPreset, 0);
    av_opt_set(encoder.priv_data, "tune", videoTune, 0);
    if (const int code = avcodec_open2(&encoder, codec, nullptr); code < 0)
        return writerFailed(code, "open the video encoder");
    videoStream = avformat_new_stream(output.get(), nullptr);
    if (videoStream == nullptr)
        throw std::bad_alloc();
    if (const int code = avcodec_parameters_from_context(videoStream->codecpar, &encoder); code < 0)
        return writerFailed(code, "set up the video stream");
    videoStream->time_base = encoder.time_base;
    frameTicks = timescale / configuration.fps;

    picture->format = encoder.pix_fmt;
    picture->width = encoder.width;
    picture->height = encoder.height;
    if (const int code = av_frame_get_buffer(picture.get(), 0); code < 0)
        return writerFailed(code, "set up the video frames");

    for (int source = 0; source < audioSources; ++source)
        if (auto added = addAudio(); !added)
            return added;

    if (const int code = avio_open(&output->pb, file.constData(), AVIO_FLAG_WRITE); code < 0)
        return writerFailed(code, "open the movie");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+empty_moov+default_base_moof", 0);
    av_dict_set_int(&options, "frag_duration", std::int64_t(fragmentSeconds * 1e6), 0);
    const int code = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    if (code < 0)
        return writerFailed(code, "write the movie header");
    return {};
}

Result<void, ClipMediaError> ClipWriter::Encoding::addAudio() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr)
        return failure(ClipFailure::encoding);
    AudioTrack track;
    track.encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext& encoder = *track.encoder;
    encoder.sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.sample_rate = sampleRate;
    av_channel_layout_default(&encoder.ch_layout, channelCount);
    encoder.bit_rate = audioBitRate;
    encoder.time_base = AVRational{1, sampleRate};
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int code = avcodec_open2(&encoder, codec, nullptr); code < 0)
        return writerFailed(code, "open the audio encoder");
    track.stream = avformat_new_stream(output.get(), nullptr);
    if (track.stream == nullptr)
        throw std::bad_alloc();
    if (const int code = avcodec_parameters_from_context(track.stream->codecpar, &encoder);
        code < 0)
        return writerFailed(code, "set up the audio stream");
    track.stream->time_base = AVRational{1, timescale};
    audio.push_back(std::move(track));
    return {};
}

// BGRA to limited-range BT.709 4:2:0, scaled when the frame has another size and fitted on
// black when it has another shape (a recorded window that was resized).
Result<void, ClipMediaError> ClipWriter::Encoding::encodeFrame(const QImage& image,
                                                               std::int64_t ticks) {
    const QRect fitted = fittedRect(image.size(), QSize(video->width, video->height));
    scaler.reset(sws_getCachedContext(scaler.release(), image.width(), image.height(),
                                      AV_PIX_FMT_BGRA, fitted.width(), fitted.height(),
                                      video->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return failure(ClipFailure::encoding);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    if (const int code = av_frame_make_writable(picture.get()); code < 0)
        return writerFailed(code, "convert a frame");
    if (fitted.size() != QSize(video->width, video->height))
        fillBlack(*picture);
    std::uint8_t* target[3];
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        target[plane] = picture->data[plane] +
                        std::ptrdiff_t(fitted.y() >> shift) * picture->linesize[plane] +
                        (fitted.x() >> shift);
    }
    const std::uint8_t* source[1] = {image.constBits()};
    const int stride[1] = {int(image.bytesPerLine())};
    sws_scale(scaler.get(), source, stride, 0, image.height(), target, picture->linesize);
    picture->pts = ticks;
    if (const int code = avcodec_send_frame(video.get(), picture.get()); code < 0)
        return writerFailed(code, "encode a frame");
    return drain(*video, *videoStream, frameTicks);
}

// Encodes the samples of a track up to `endSample` in whole encoder frames, and the rest too
// when flushing.
Result<void, ClipMediaError>
ClipWriter::Encoding::encodeAudio(AudioTrack& track, std::int64_t endSample, bool flushing) {
    AVCodecContext& encoder = *track.encoder;
    const int frameSize = encoder.frame_size > 0 ? encoder.frame_size : 1024;
    const auto available = [&] {
        return std::min<std::int64_t>(std::int64_t(track.pending[0].size()),
                                      endSample - track.pendingStart);
    };
    while (available() >= frameSize || (flushing && available() > 0)) {
        const int count = int(std::min<std::int64_t>(frameSize, available()));
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        frame->format = encoder.sample_fmt;
        frame->sample_rate = sampleRate;
        av_channel_layout_default(&frame->ch_layout, channelCount);
        frame->nb_samples = count;
        if (const int code = av_frame_get_buffer(frame.get(), 0); code < 0)
            return writerFailed(code, "encode audio");
        for (int channel = 0; channel < channelCount; ++channel) {
            std::vector<float>& samples = track.pending[channel];
            std::copy_n(samples.begin(), count, reinterpret_cast<float*>(frame->data[channel]));
            samples.erase(samples.begin(), samples.begin() + count);
        }
        frame->pts = track.pendingStart;
        track.pendingStart += count;
        if (const int code = avcodec_send_frame(&encoder, frame.get()); code < 0)
            return writerFailed(code, "encode audio");
        if (auto drained = drain(encoder, *track.stream, std::nullopt); !drained)
            return drained;
    }
    return {};
}

Result<void, ClipMediaError> ClipWriter::Encoding::drain(AVCodecContext& encoder, AVStream& stream,
                                                         std::optional<std::int64_t> duration) {
    while (true) {
        const int received = avcodec_receive_packet(&encoder, packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        if (received < 0)
            return writerFailed(received, "encode");
        if (duration)
            packet->duration = *duration;
        av_packet_rescale_ts(packet.get(), encoder.time_base, stream.time_base);
        packet->stream_index = stream.index;
        const int written = av_interleaved_write_frame(output.get(), packet.get());
        av_packet_unref(packet.get());
        if (written < 0)
            return writerFailed(written, "write the movie");
    }
}

Result<void, ClipMediaError> ClipWriter::Encoding::flush() {
    if (const int code = avcodec_send_frame(video.get(), nullptr); code < 0)
        return writerFailed(code, "encode");
    if (auto drained = drain(*video, *videoStream, frameTicks); !drained)
        return drained;
    for (AudioTrack& track : audio) {
        if (const int code = avcodec_send_frame(track.encoder.get(), nullptr); code < 0)
            return writerFailed(code, "encode audio");
        if (auto drained = drain(*track.encoder, *track.stream, std::nullopt); !drained)
            return drained;
    }
    return {};
}

// The writer.

Result<std::shared_ptr<ClipWriter>, ClipMediaError>
ClipWriter::create(QString path, PixelSize size, RecordingConfiguration configuration,
                   int audioSourceCount) {
    const auto validated = configuration.validated();
    if (!validated)
        return failure(validated.error());
    if (audioSourceCount < 0 || audioSourceCount > 2 || size.width < 2 || size.height < 2 ||
        size.width > 3840 || size.height > 3840)
        return failure(ClipFailure::invalid);
    std::shared_ptr<ClipWriter> writer(new ClipWriter(std::move(path), size, *validated));
    auto encoding = std::make_unique<Encoding>();
    if (auto opened =
            encoding->open(writer->m_path, size, writer->m_configuration, audioSourceCount);
        !opened) {
        encoding.reset();
        QFile::remove(writer->m_path);
        return failure(opened.error());
    }
    writer->m_encoding = std::move(encoding);
    return writer;
}

ClipWriter::ClipWriter(QString path, PixelSize size, RecordingConfiguration configuration)
    : m_path(std::move(path))
    , m_size(size)
    , m_configuration(configuration)
    , m_tasks(m_queue) {
}

ClipWriter::~ClipWriter() = default;

void ClipWriter::append(Frame frame) {
    // The encoder's queue is bounded: a frame that finds it full is lost, never waited for.
    if (m_queuedFrames.fetch_add(1) >= queuedFrameLimit) {
        m_queuedFrames.fetch_sub(1);
        m_droppedFrames.fetch_add(1);
        return;
    }
    m_queue.post([self = shared_from_this(), frame = std::move(frame)]() mutable {
        self->m_queuedFrames.fetch_sub(1);
        self->writeFrame(std::move(frame));
    });
}

void ClipWriter::appendAudio(AudioBuffer buffer, int source) {
    m_queue.post([self = shared_from_this(), buffer = std::move(buffer), source]() mutable {
        self->writeAudio(std::move(buffer), source);
    });
}

void ClipWriter::setPaused(bool paused, double time) {
    m_queue.post([self = shared_from_this(), paused, time] {
        if (!self->m_finishing)
            self->m_timeline.setPaused(paused, time);
    });
}

void ClipWriter::pollFailure() {
    {
        const std::lock_guard lock(m_pollLock);
        if (std::exchange(m_pollPending, true))
            return;
    }
    m_queue.post([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        if (!self->m_finishing && !self->m_terminal)
            self->checkFile();
        const std::lock_guard lock(self->m_pollLock);
        self->m_pollPending = false;
    });
}

std::optional<double> ClipWriter::fileTime(double time) const {
    if (!std::isfinite(time) || time < 0)
        return std::nullopt;
    return m_timeline.mapped(time);
}

void ClipWriter::writeFrame(Frame frame) {
    if (m_finishing || m_failure || frame.image.isNull())
        return;
    checkFile();
    if (m_failure)
        return;
    const std::optional<double> mapped = fileTime(frame.time);
    if (!mapped)
        return;
    const double scaled = std::round(*mapped * timescale);
    if (!std::isfinite(scaled))
        return;
    const auto ticks = std::int64_t(scaled);
    if (m_lastTicks && ticks <= *m_lastTicks)
        return;
    if (!m_firstTicks)
        m_firstTicks = ticks;
    QImage written = overlay ? overlay->render(frame.image, frame.time) : frame.image;
    if (auto encoded = m_encoding->encodeFrame(written, ticks - *m_firstTicks); !encoded) {
        fail(encoded.error());
        return;
    }
    const bool first = !m_lastTicks;
    m_lastTicks = ticks;
    m_latest = std::move(written);
    if (first) {
        m_startedAt = systemUptime();
        if (onFirstFrame)
            onFirstFrame();
    }
}

// Audio is placed by its own time on the movie's time line: a gap becomes silence, an overlap
// with what the track has already is dropped.
void ClipWriter::writeAudio(AudioBuffer buffer, int source) {
    if (m_finishing || m_failure || source < 0 || source >= int(m_encoding->audio.size()) ||
        !m_firstTicks || buffer.samples.size() < channelCount)
        return;
    const std::optional<double> mapped = fileTime(buffer.time);
    if (!mapped)
        return;
    const auto ticks = std::int64_t(std::round(*mapped * timescale));
    Encoding::AudioTrack& track = m_encoding->audio[std::size_t(source)];
    if (ticks < *m_firstTicks || (track.lastTicks && ticks <= *track.lastTicks))
        return;
    track.lastTicks = ticks;
    const std::int64_t at = av_rescale(ticks - *m_firstTicks, sampleRate, timescale);
    const std::int64_t end = track.pendingStart + std::int64_t(track.pending[0].size());
    if (const std::int64_t gap = at - end; gap > 0)
        for (auto& channel : track.pending)
            channel.resize(channel.size() + std::size_t(gap), 0.0f);
    const auto frames = std::int64_t(buffer.samples.size() / channelCount);
    const std::int64_t skip = std::clamp<std::int64_t>(end - at, 0, frames);
    for (std::int64_t i = skip; i < frames; ++i)
        for (int channel = 0; channel < channelCount; ++channel)
            track.pending[channel].push_back(
                buffer.samples[std::size_t(i * channelCount + channel)]);
    if (auto encoded =
            m_encoding->encodeAudio(track, std::numeric_limits<std::int64_t>::max(), false);
        !encoded)
        fail(encoded.error());
}

void ClipWriter::checkFile() {
    const AVIOContext* io = m_encoding->output->pb;
    if (io != nullptr && io->error < 0)
        fail(ClipMediaError(ffmpeg::mediaError(io->error, "write the movie")));
}

void ClipWriter::fail(ClipMediaError error) {
    if (m_failure)
        return;
    m_failure = error;
    if (onFailure)
        onFailure(error);
}

Task<void> ClipWriter::settled() {
    const std::shared_ptr<ClipWriter> self = shared_from_this();
    co_await resumeOn(m_queue);
}

Task<Result<void, ClipMediaError>> ClipWriter::finish(std::optional<double> elapsed,
                                                      std::optional<double> stoppedAt) {
    const double stop = stoppedAt.value_or(systemUptime());
    const std::shared_ptr<ClipWriter> self = shared_from_this();
    co_await resumeOn(m_queue);
    if (!m_finish)
        m_finish = m_tasks.spawn(finishing(self, elapsed, stop));
    const TaskHandle<Outcome> handle = *m_finish;
    const Outcome outcome = co_await handle.value();
    if (outcome.cancelled)
        throw CancellationError();
    co_return outcome.result;
}

// `self` keeps the writer while the mix runs, even when every caller has stopped waiting.
Task<ClipWriter::Outcome> ClipWriter::finishing([[maybe_unused]] std::shared_ptr<ClipWriter> self,
                                                std::optional<double> elapsed, double stoppedAt) {
    if (m_terminal)
        co_return *m_terminal;
    m_finishing = true;
    if (m_failure || !m_firstTicks || !m_lastTicks || !m_startedAt || m_latest.isNull()) {
        const ClipMediaError error = m_failure.value_or(ClipMediaError(ClipFailure::noFrames));
        abandonFile();
        complete({failure(error), false});
        co_return *m_terminal;
    }
    const double active = elapsed.value_or(m_timeline.activeDuration(*m_startedAt, stoppedAt));
    if (!std::isfinite(active) || active < 0) {
        abandonFile();
        complete({failure(ClipFailure::invalid), false});
        co_return *m_terminal;
    }
    const double frame = 1.0 / double(m_configuration.fps);
    const double span = double(*m_lastTicks - *m_firstTicks) / timescale;
    const double length = std::max(span + frame, std::max(active, frame));
    if (auto closed = closeFile(length); !closed) {
        abandonFile();
        complete({failure(closed.error()), false});
        co_return *m_terminal;
    }
    if (m_encoding->audio.size() < 2) {
        complete({{}, false});
        co_return *m_terminal;
    }
    m_mixing = true;
    const Result<void, ClipMediaError> mixed = co_await RecordingAudioMix::merge(m_path);
    m_mixing = false;
    complete(m_cancelRequested ? Outcome{{}, true} : Outcome{mixed, false});
    co_return *m_terminal;
}

// The last picture stays up to the end: repeated one frame before it when the recording went
// on after it (an unchanging screen delivers no new frames).
Result<void, ClipMediaError> ClipWriter::closeFile(double lengthSeconds) {
    Encoding& encoding = *m_encoding;
    const auto end = std::int64_t(std::llround(lengthSeconds * timescale));
    const std::int64_t tail = end - encoding.frameTicks;
    if (tail > *m_lastTicks - *m_firstTicks)
        if (auto encoded = encoding.encodeFrame(m_latest, tail); !encoded)
            return encoded;
    m_latest = QImage();
    const std::int64_t endSample = av_rescale(end, sampleRate, timescale);
    for (Encoding::AudioTrack& track : encoding.audio)
        if (auto encoded = encoding.encodeAudio(track, endSample, true); !encoded)
            return encoded;
    if (auto flushed = encoding.flush(); !flushed)
        return flushed;
    if (const int code = av_write_trailer(encoding.output.get()); code < 0)
        return writerFailed(code, "finish the movie");
    if (const int code = avio_closep(&encoding.output->pb); code < 0)
        return writerFailed(code, "close the movie");
    return {};
}

// Closes the file without its index: what is written so far stays readable fragment by
// fragment; a file without a frame is of no use and goes.
void ClipWriter::abandonFile() {
    m_latest = QImage();
    if (AVFormatContext* output = m_encoding->output.get(); output && output->pb) {
        if (m_lastTicks)
            av_write_frame(output, nullptr);
        avio_closep(&output->pb);
    }
    if (!m_lastTicks)
        QFile::remove(m_path);
}

void ClipWriter::complete(Outcome outcome) {
    if (m_terminal)
        return;
    m_terminal = std::move(outcome);
    m_latest = QImage();
}

Task<void> ClipWriter::cancel() {
    const std::shared_ptr<ClipWriter> self = shared_from_this();
    co_await resumeOn(m_queue);
    if (m_terminal)
        co_return;
    if (m_mixing) {
        m_cancelRequested = true;
        const TaskHandle<Outcome> handle = *m_finish;
        (void)co_await handle.value();
        co_return;
    }
    m_finishing = true;
    abandonFile();
    complete({{}, true});
}

} // namespace vistrel
