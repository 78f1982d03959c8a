#pragma once

#include "VistrelKit/ScrollCapture/ScrollAppendResult.h"
#include "VistrelKit/ScrollCapture/ScrollFrame.h"
#include "VistrelKit/ScrollCapture/ScrollStitchLimits.h"

#include <QImage>

#include <cstdlib>
#include <memory>
#include <optional>

namespace vistrel {

// Turns the frames of one scrolling capture into one tall image: each frame is checked for
// its source and order, aligned with the last accepted frame, and only its new rows are
// copied into a buffer allocated once, at the first frame, for the largest image the limits
// allow at its width. One owner at a time (the capture's worker); no lock. A refused frame
// fails the whole stitcher and drops its pixels; cancellation (CancellationError) drops them
// too.
class ScrollStitcher {
public:
    enum class Phase {
        preparing,
        collecting,
        needsOverlap,
        finishing,
        completed,
        cancelled,
        failed
    };

    explicit ScrollStitcher(ScrollStitchLimits limits);

    Result<ScrollAppendResult, ScrollCaptureFailure> append(ScrollFrame frame);
    // The stitched image, R, G, B, A premultiplied, over the stitched bytes themselves.
    Result<QImage, ScrollCaptureFailure> finish();
    void cancel();

    Phase phase() const { return m_phase; }
    const std::optional<ScrollCaptureFailure>& failure() const { return m_failure; }
    PixelSize pixelSize() const { return m_pixelSize; }
    std::int64_t observedFrames() const { return m_observedFrames; }
    std::int64_t acceptedFrames() const { return m_acceptedFrames; }
    std::int64_t peakWorkingBytes() const { return m_peakWorkingBytes; }
    const ScrollStitchLimits& limits() const { return m_limits; }
    std::int64_t allocatedBufferBytes() const { return m_pixelBytes; }
    std::int64_t retainedPixelBytes() const {
        return m_pixelBytes + (m_lastFrame ? m_lastFrame->raster.byteCount() : 0);
    }

private:
    struct FreeBytes {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    using Bytes = std::unique_ptr<std::uint8_t[], FreeBytes>;

    Result<ScrollAppendResult, ScrollCaptureFailure> appendChecked(ScrollFrame frame);
    Result<ScrollAppendResult, ScrollCaptureFailure> appendFirst(ScrollFrame frame,
                                                                 std::int64_t capacity);
    Result<ScrollAppendResult, ScrollCaptureFailure> appendMoved(ScrollFrame frame,
                                                                 const ScrollTranslation& move);
    Result<QImage, ScrollCaptureFailure> finishChecked();
    bool fitsLimits(std::int64_t width, std::int64_t height) const;
    void noteObserved(const ScrollFrame& frame);
    void noteAccepted(ScrollFrame frame, PixelSize size);
    void notePeak(std::int64_t estimate);
    void release();

    ScrollStitchLimits m_limits;
    Phase m_phase = Phase::preparing;
    std::optional<ScrollCaptureFailure> m_failure;
    PixelSize m_pixelSize;
    std::int64_t m_observedFrames = 0;
    std::int64_t m_acceptedFrames = 0;
    std::int64_t m_peakWorkingBytes = 0;
    Bytes m_pixels;
    std::int64_t m_pixelBytes = 0;
    std::optional<ScrollFrame> m_lastFrame;
    std::optional<std::uint64_t> m_latestSequence;
    std::optional<double> m_latestTimestamp;
};

} // namespace vistrel
