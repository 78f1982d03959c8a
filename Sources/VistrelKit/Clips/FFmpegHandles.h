#pragma once

// Owners of FFmpeg's objects, and FFmpeg's errors as ours, for the clip media code alone.

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Clips/ClipTime.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>

namespace vistrel::ffmpeg {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const;
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoFreer {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoFreer>;

Frame makeFrame();
Packet makePacket();

// FFmpeg's error number with its text and the step that failed.
MediaError mediaError(int code, const char* step);

// Opens a movie and reads its stream information.
Result<Input, ClipMediaError> openInput(const QString& path);

// A decoder of the stream, using every core.
Result<Codec, ClipMediaError> openDecoder(const AVStream& stream);

// A time of the movie in a stream's time base, to the nearest tick.
std::int64_t streamTicks(ClipTime time, AVRational timeBase);

// The clockwise rotation, in quarter turns (0 to 3), that the stream asks players to apply.
int clockwiseQuarterTurns(const AVStream& stream);

} // namespace vistrel::ffmpeg
