#include "VistrelKit/ScrollCapture/ScrollStitcher.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/ScrollCapture/ScrollAlignment.h"

#include <QColorSpace>

#include <algorithm>
#include <cstring>

namespace vistrel {

namespace {

void freeStitchedBytes(void* bytes) {
    std::free(bytes);
}

} // namespace

ScrollStitcher::ScrollStitcher(ScrollStitchLimits limits)
    : m_limits(limits) {
}

Result<ScrollAppendResult, ScrollCaptureFailure> ScrollStitcher::append(ScrollFrame frame) {
    if (m_phase != Phase::preparing && m_phase != Phase::collecting &&
        m_phase != Phase::needsOverlap)
        return vistrel::failure(ScrollCaptureFailure::invalidState);
    std::optional<ScrollCaptureFailure> failed;
    try {
        auto result = appendChecked(std::move(frame));
        if (result)
            return result;
        failed = result.error();
    } catch (const CancellationError&) {
        release();
        m_phase = Phase::cancelled;
        throw;
    } catch (...) {
        failed = ScrollCaptureFailure::invalidFrame;
    }
    m_failure = failed;
    release();
    m_phase = Phase::failed;
    return vistrel::failure(*failed);
}

Result<ScrollAppendResult, ScrollCaptureFailure> ScrollStitcher::appendChecked(ScrollFrame frame) {
    checkCancellation();
    if (m_lastFrame && frame.identity != m_lastFrame->identity)
        return vistrel::failure(ScrollCaptureFailure::sourceChanged);
    if ((m_latestSequence && *m_latestSequence >= frame.sequence) ||
        (m_latestTimestamp && frame.timestamp < *m_latestTimestamp))
        return vistrel::failure(ScrollCaptureFailure::unorderedFrame);

    // Budgeted before anything is aligned or copied: the buffer at full capacity, three frames'
    // worth of work and the reserve.
    const std::int64_t width = frame.raster.width();
    const std::int64_t capacity =
        4 * std::min(width * m_limits.maximumDimension, m_limits.maximumPixels);
    const std::int64_t estimate =
        capacity + 3 * frame.raster.byteCount() + ScrollStitchLimits::scratchReserve;
    if (estimate > m_limits.maximumWorkingBytes)
        return vistrel::failure(ScrollCaptureFailure::resourceLimit);
    notePeak(estimate);

    if (!m_lastFrame)
        return appendFirst(std::move(frame), capacity);

    const ScrollAlignmentResult alignment =
        ScrollAlignment::compare(m_lastFrame->raster, frame.raster);
    if (const auto* rejection = alignment.rejection()) {
        noteObserved(frame);
        m_phase = Phase::needsOverlap;
        return ScrollAppendResult::needsOverlap(*rejection);
    }
    if (alignment.isUnchanged()) {
        noteObserved(frame);
        m_phase = Phase::collecting;
        return ScrollAppendResult::unchanged();
    }
    const ScrollTranslation& move = *alignment.translation();
    if (move.deltaY < 1) {
        noteObserved(frame);
        m_phase = Phase::needsOverlap;
        return ScrollAppendResult::reverseScroll();
    }
    return appendMoved(std::move(frame), move);
}

Result<ScrollAppendResult, ScrollCaptureFailure>
ScrollStitcher::appendFirst(ScrollFrame frame, std::int64_t capacity) {
    const ScrollRaster& raster = frame.raster;
    if (!fitsLimits(raster.width(), raster.height()))
        return vistrel::failure(ScrollCaptureFailure::resourceLimit);
    // calloc: the spare room comes as zero pages, untouched until rows land there.
    m_pixels.reset(static_cast<std::uint8_t*>(std::calloc(std::size_t(capacity), 1)));
    if (!m_pixels)
        return vistrel::failure(ScrollCaptureFailure::resourceLimit);
    m_pixelBytes = capacity;
    const std::int64_t rowBytes = raster.bytesPerRow();
    for (std::int64_t row = 0; row < raster.height(); ++row) {
        if (row % 32 == 0)
            checkCancellation();
        std::memcpy(m_pixels.get() + row * rowBytes, raster.bytes() + row * rowBytes,
                    std::size_t(rowBytes));
    }
    checkCancellation();
    const PixelSize size{raster.width(), raster.height()};
    noteAccepted(std::move(frame), size);
    return ScrollAppendResult::accepted(0, size);
}

Result<ScrollAppendResult, ScrollCaptureFailure>
ScrollStitcher::appendMoved(ScrollFrame frame, const ScrollTranslation& move) {
    const ScrollRaster& raster = frame.raster;
    const std::int64_t width = m_pixelSize.width;
    const std::int64_t stitchedHeight = m_pixelSize.height;
    const std::int64_t newHeight = stitchedHeight + move.deltaY;
    if (!fitsLimits(width, newHeight))
        return vistrel::failure(ScrollCaptureFailure::resourceLimit);
    // The frame's new rows and its own fixed bottom replace the fixed bottom the previous
    // frame left at the end of the image.
    const std::int64_t rowBytes = raster.bytesPerRow();
    const std::int64_t firstSource = raster.height() - move.fixedBottom - move.deltaY;
    const std::int64_t firstTarget = stitchedHeight - move.fixedBottom;
    for (std::int64_t source = firstSource; source < raster.height(); ++source) {
        if (source % 32 == 0)
            checkCancellation();
        std::memcpy(m_pixels.get() + (firstTarget + source - firstSource) * rowBytes,
                    raster.bytes() + source * rowBytes, std::size_t(rowBytes));
    }
    checkCancellation();
    const PixelSize size{width, newHeight};
    noteAccepted(std::move(frame), size);
    return ScrollAppendResult::accepted(move.deltaY, size);
}

Result<QImage, ScrollCaptureFailure> ScrollStitcher::finish() {
    if (m_phase != Phase::collecting)
        return vistrel::failure(ScrollCaptureFailure::invalidState);
    std::optional<ScrollCaptureFailure> failed;
    try {
        auto image = finishChecked();
        if (image)
            return image;
        failed = image.error();
    } catch (const CancellationError&) {
        release();
        m_phase = Phase::cancelled;
        throw;
    } catch (...) {
        failed = ScrollCaptureFailure::encoding;
    }
    m_failure = failed;
    release();
    m_phase = Phase::failed;
    return vistrel::failure(*failed);
}

Result<QImage, ScrollCaptureFailure> ScrollStitcher::finishChecked() {
    checkCancellation();
    m_phase = Phase::finishing;
    m_lastFrame.reset();
    const std::int64_t width = m_pixelSize.width;
    const std::int64_t height = m_pixelSize.height;
    const std::int64_t imageBytes = width * height * 4;
    const std::int64_t estimate = m_pixelBytes + imageBytes + ScrollStitchLimits::scratchReserve;
    if (estimate > m_limits.maximumWorkingBytes)
        return vistrel::failure(ScrollCaptureFailure::resourceLimit);
    notePeak(estimate);

    // Shortened in place: the image takes over the stitched bytes themselves.
    if (auto* shortened =
            static_cast<std::uint8_t*>(std::realloc(m_pixels.get(), std::size_t(imageBytes)))) {
        (void)m_pixels.release();
        m_pixels.reset(shortened);
    }
    std::uint8_t* bytes = m_pixels.release();
    m_pixelBytes = 0;
    QImage image(bytes, int(width), int(height), qsizetype(width) * 4,
                 QImage::Format_RGBA8888_Premultiplied, &freeStitchedBytes, bytes);
    if (image.isNull()) {
        std::free(bytes);
        return vistrel::failure(ScrollCaptureFailure::encoding);
    }
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    checkCancellation();
    m_phase = Phase::completed;
    return image;
}

void ScrollStitcher::cancel() {
    if (m_phase == Phase::completed || m_phase == Phase::cancelled)
        return;
    release();
    m_phase = Phase::cancelled;
}

bool ScrollStitcher::fitsLimits(std::int64_t width, std::int64_t height) const {
    return width <= m_limits.maximumDimension && height <= m_limits.maximumDimension &&
           width * height <= m_limits.maximumPixels;
}

void ScrollStitcher::noteObserved(const ScrollFrame& frame) {
    m_latestSequence = frame.sequence;
    m_latestTimestamp = frame.timestamp;
    ++m_observedFrames;
}

void ScrollStitcher::noteAccepted(ScrollFrame frame, PixelSize size) {
    noteObserved(frame);
    ++m_acceptedFrames;
    m_pixelSize = size;
    m_lastFrame = std::move(frame);
    m_phase = Phase::collecting;
}

void ScrollStitcher::notePeak(std::int64_t estimate) {
    m_peakWorkingBytes = std::max(m_peakWorkingBytes, estimate);
}

void ScrollStitcher::release() {
    m_pixels.reset();
    m_pixelBytes = 0;
    m_lastFrame.reset();
}

} // namespace vistrel
