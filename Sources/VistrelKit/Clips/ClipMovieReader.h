#pragma once

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Clips/ClipTime.h"
#include "VistrelKit/Clips/FFmpegHandles.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <cstdint>

namespace vistrel {

// The video frames of a movie by time: the frame shown at a time is found by seeking back to
// a key frame and decoding forward to it. A later time goes on decoding from there unless a
// key frame lies between, so reading a range in order decodes each frame once and reading
// times far apart decodes little more than the frames asked for.
class ClipMovieReader {
public:
    // A movie with a video stream; cover pictures do not count as video.
    static Result<ClipMovieReader, ClipMediaError> open(const QString& path);

    const AVFormatContext& format() const { return *m_input; }
    const AVStream& videoStream() const { return *m_input->streams[m_videoIndex]; }

    // The frame shown at `time` (the last one that starts at or before it; the first frame
    // for a time before it). The frame stays valid until the next call.
    Result<const AVFrame*, ClipMediaError> frameAt(ClipTime time);

private:
    ClipMovieReader(ffmpeg::Input input, int videoIndex, ffmpeg::Codec decoder);

    Result<void, ClipMediaError> seek(std::int64_t target);
    // The next decoded frame, or nothing at the end of the stream.
    Result<bool, ClipMediaError> decodeNext(AVFrame& frame);
    bool keyFrameAhead(std::int64_t target) const;
    bool isCutShort(std::int64_t target) const;
    static std::int64_t timestamp(const AVFrame& frame);

    ffmpeg::Input m_input;
    int m_videoIndex = -1;
    ffmpeg::Codec m_decoder;
    ffmpeg::Packet m_packet = ffmpeg::makePacket();
    // The frame last handed out, and the one decoded after it (when there is one).
    ffmpeg::Frame m_shown = ffmpeg::makeFrame();
    ffmpeg::Frame m_next = ffmpeg::makeFrame();
    bool m_hasShown = false;
    bool m_hasNext = false;
    bool m_draining = false;
    std::int64_t m_lastTarget = 0;
};

// Whether a stream holds moving pictures rather than a cover picture.
bool isVideoStream(const AVStream& stream);

} // namespace vistrel
