#pragma once

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/ScrollCapture/ScrollFrameIdentity.h"
#include "VistrelKit/ScrollCapture/ScrollStitcher.h"

#include <QImage>

namespace vistrel {

// The actor that owns one capture's stitcher, so that no pixel of it lives on the main
// thread: conversion, stitching and the making of the image asset run here, one at a time.
// Failures are thrown as CaptureError.
class ScrollCaptureWorker {
public:
    explicit ScrollCaptureWorker(ScrollStitchLimits limits);
    ScrollCaptureWorker(const ScrollCaptureWorker&) = delete;
    ScrollCaptureWorker& operator=(const ScrollCaptureWorker&) = delete;

    Task<ScrollAppendResult> append(QImage image, ScrollFrameIdentity identity,
                                    std::uint64_t sequence, double timestamp);
    Task<ImageAsset::Pointer> finish();

private:
    SerialExecutor m_executor;
    ScrollStitcher m_stitcher;
};

} // namespace vistrel
