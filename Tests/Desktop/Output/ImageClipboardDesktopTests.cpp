#include "App/Output/ImageClipboard.h"

#include "Desktop/Support/DesktopProcess.h"
#include "Platform/Pasteboard/GeneralPasteboard.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/RenderCacheSource.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

RenderSnapshot shotOf(QColor colour, PixelSize documentSize = {64, 48}) {
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return RenderSnapshot::fromImage(image,
                                     ShotDocument::make(QUuid::createUuid(), "Shot", documentSize),
                                     DocumentAssets::empty());
}

// What another program reads from the clipboard as PNG.
QImage pastedElsewhere() {
    return QImage::fromData(
        DesktopProcess::run("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"})
            .standardOutput);
}

TEST(ImageClipboardDesktop, TheNewerCopyReachesOtherProgramsAndAFailedOneLeavesIt) {
    ImageClipboard clipboard(std::make_shared<GeneralPasteboard>());
    const auto cache = std::make_shared<RenderCacheSource>();
    const auto first = clipboard.copy(shotOf(Qt::red), cache, nullptr, {});
    const auto second = clipboard.copy(shotOf(Qt::blue), cache, nullptr, {});
    EXPECT_EQ(runUntilComplete(first), ClipboardCopyResult::superseded());
    EXPECT_EQ(runUntilComplete(second), ClipboardCopyResult::copied());
    const QByteArray targets =
        DesktopProcess::run("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"})
            .standardOutput;
    EXPECT_TRUE(targets.contains("image/png")) << targets.data();
    EXPECT_FALSE(targets.contains("text/")) << targets.data();
    const QImage pasted = pastedElsewhere();
    ASSERT_EQ(pasted.size(), QSize(64, 48));
    EXPECT_EQ(pasted.pixel(10, 10), qRgb(0, 0, 255));

    // A document that does not fit its image cannot be rendered: the copy fails and the blue
    // image stays on the clipboard.
    const ClipboardCopyResult failed =
        runUntilComplete(clipboard.copy(shotOf(Qt::green, {65, 48}), cache, nullptr, {}));
    EXPECT_EQ(failed, ClipboardCopyResult::failed(errorDescription(ImageFailure::invalidSize)));
    EXPECT_EQ(pastedElsewhere().pixel(10, 10), qRgb(0, 0, 255));
}

} // namespace
} // namespace vistrel
