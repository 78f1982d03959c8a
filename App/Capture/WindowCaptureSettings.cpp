#include "App/Capture/WindowCaptureSettings.h"

#include "App/Capture/CaptureError.h"
#include "VistrelKit/Document/ImageTransparencyTrim.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"
#include "VistrelKit/Values/PixelGeometry.h"

namespace vistrel {

void WindowCaptureSettings::configure(StreamConfiguration& configuration,
                                      const WindowCaptureOptions& options) {
    configuration.showsCursor = options.includesCursor;
    configuration.ignoreShadowsSingleWindow = !options.includesShadow;
    configuration.ignoreGlobalClipSingleWindow = options.capturesOffscreenPortion;
    configuration.backgroundColor = background(options.background);
}

QColor WindowCaptureSettings::background(WindowCaptureOptions::Background background) {
    switch (background) {
    case WindowCaptureOptions::Background::white:
        return QColor::fromRgbF(1, 1, 1, 1);
    case WindowCaptureOptions::Background::black:
        return QColor::fromRgbF(0, 0, 0, 1);
    case WindowCaptureOptions::Background::transparent:
        break;
    }
    return QColor::fromRgbF(0, 0, 0, 0);
}

Task<WindowCaptureSettings::Prepared>
WindowCaptureSettings::prepared(QImage image, Rect frame, WindowCaptureOptions options) {
    if (!options.trimTransparentEdges)
        co_return Prepared{image, frame};
    const PixelSize size{image.width(), image.height()};
    co_await resumeOn(ThreadPool::shared());
    auto trimmed = ImageTransparencyTrim::trim(image);
    if (!trimmed)
        throw CaptureError(trimmed.error());
    checkCancellation();
    const auto trimmedFrame = DisplayGeometry::screenRect(trimmed->bounds, frame, size);
    if (!trimmedFrame)
        throw CaptureError(ImageFailure::invalidSize);
    co_return Prepared{trimmed->image, *trimmedFrame};
}

std::map<QString, bool> WindowCaptureSettings::functionalChecks() {
    StreamConfiguration defaults;
    configure(defaults, WindowCaptureOptions{});
    WindowCaptureOptions chosen;
    chosen.includesShadow = false;
    chosen.includesCursor = true;
    chosen.capturesOffscreenPortion = true;
    chosen.background = WindowCaptureOptions::Background::white;
    StreamConfiguration configured;
    configure(configured, chosen);
    return {
        {QStringLiteral("window_capture_defaults_include_transparent_shadow"),
         !defaults.ignoreShadowsSingleWindow && defaults.backgroundColor.alphaF() == 0 &&
             !defaults.showsCursor && !defaults.ignoreGlobalClipSingleWindow},
        {QStringLiteral("window_capture_options_reach_sdk_configuration"),
         configured.ignoreShadowsSingleWindow && configured.showsCursor &&
             configured.ignoreGlobalClipSingleWindow && configured.backgroundColor.alphaF() == 1},
    };
}

} // namespace vistrel
