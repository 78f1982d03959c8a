#include "App/ScrollCapture/ScrollCaptureWorker.h"

#include "App/Capture/CaptureError.h"

#include <QUuid>

namespace vistrel {

ScrollCaptureWorker::ScrollCaptureWorker(ScrollStitchLimits limits)
    : m_stitcher(limits) {
}

Task<ScrollAppendResult> ScrollCaptureWorker::append(QImage image, ScrollFrameIdentity identity,
                                                     std::uint64_t sequence, double timestamp) {
    co_await resumeOn(m_executor);
    auto raster = ScrollRaster::fromImage(image);
    image = QImage();
    if (!raster)
        throw CaptureError(raster.error());
    auto frame =
        ScrollFrame::make(std::move(raster).value(), std::move(identity), sequence, timestamp);
    if (!frame)
        throw CaptureError(frame.error());
    auto appended = m_stitcher.append(std::move(frame).value());
    if (!appended)
        throw CaptureError(appended.error());
    co_return *appended;
}

Task<ImageAsset::Pointer> ScrollCaptureWorker::finish() {
    co_await resumeOn(m_executor);
    auto image = m_stitcher.finish();
    if (!image)
        throw CaptureError(image.error());
    auto asset = ImageAsset::fromImage(*image, QUuid::createUuid());
    if (!asset)
        throw CaptureError(asset.error());
    co_return *asset;
}

} // namespace vistrel
