#include "Platform/Audio/FFmpegPulseAudioSource.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include <QFile>

#include <time.h>

namespace vistrel {

namespace {

double clockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

int interrupted(void* opaque) {
    return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

} // namespace

Result<std::unique_ptr<PulseAudioSource>, QString>
FFmpegPulseAudioSource::open(const QString& name) {
    static const bool registered = [] {
        avdevice_register_all();
        return true;
    }();
    (void)registered;
    const AVInputFormat* pulse = av_find_input_format("pulse");
    if (pulse == nullptr)
        return failure(QStringLiteral("FFmpeg has no PulseAudio input"));
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "sample_rate", sampleRate, 0);
    av_dict_set_int(&options, "channels", channelCount, 0);
    av_dict_set(&options, "name", "Vistrel", 0);
    // 20 ms a read: a stop never waits long for the reader.
    av_dict_set_int(&options, "fragment_size", sampleRate / 50 * channelCount * 2, 0);
    AVFormatContext* context = nullptr;
    const int code =
        avformat_open_input(&context, QFile::encodeName(name).constData(), pulse, &options);
    av_dict_free(&options);
    if (code < 0)
        return failure(errorText(code));
    const double offset = clockSeconds(CLOCK_MONOTONIC) - double(av_gettime()) / 1e6;
    return std::unique_ptr<PulseAudioSource>(new FFmpegPulseAudioSource(context, offset));
}

FFmpegPulseAudioSource::FFmpegPulseAudioSource(AVFormatContext* context, double monotonicOffset)
    : m_context(context)
    , m_monotonicOffset(monotonicOffset) {
    m_context->interrupt_callback = {&interrupted, &m_stopping};
}

FFmpegPulseAudioSource::~FFmpegPulseAudioSource() {
    stop();
    avformat_close_input(&m_context);
}

void FFmpegPulseAudioSource::start(std::function<void(Buffer)> deliver) {
    if (m_reader.joinable())
        return;
    m_deliver = std::move(deliver);
    m_reader = std::thread([this] { read(); });
}

void FFmpegPulseAudioSource::stop() {
    m_stopping = true;
    if (m_reader.joinable())
        m_reader.join();
}

void FFmpegPulseAudioSource::read() {
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr)
        return;
    const AVRational base = m_context->streams[0]->time_base;
    const AVCodecID codec = m_context->streams[0]->codecpar->codec_id;
    while (!m_stopping) {
        if (av_read_frame(m_context, packet) < 0)
            break;
        Buffer buffer;
        const int16_t* samples = reinterpret_cast<const int16_t*>(packet->data);
        const std::size_t count = std::size_t(packet->size) / sizeof(int16_t);
        if (codec == AV_CODEC_ID_PCM_S16LE && count >= std::size_t(channelCount)) {
            buffer.samples.resize(count - count % channelCount);
            for (std::size_t i = 0; i < buffer.samples.size(); ++i)
                buffer.samples[i] = float(samples[i]) / 32768.0f;
            buffer.time = double(packet->pts) * av_q2d(base) + m_monotonicOffset;
            m_deliver(std::move(buffer));
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

} // namespace vistrel

extern "C" Q_DECL_EXPORT vistrel::PulseAudioSource* vistrelOpenPulseAudioSource(const QString& name,
                                                                                QString* failure) {
    auto opened = vistrel::FFmpegPulseAudioSource::open(name);
    if (!opened) {
        *failure = opened.error();
        return nullptr;
    }
    return opened->release();
}
