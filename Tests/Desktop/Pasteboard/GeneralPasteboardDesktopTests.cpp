#include "Platform/Pasteboard/GeneralPasteboard.h"

#include "Desktop/Support/DesktopProcess.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(GeneralPasteboardDesktop, AnotherProgramReadsThePngAndItsWriteRaisesTheCount) {
    GeneralPasteboard pasteboard;
    ASSERT_TRUE(
        pasteboard.writeItem(PasteboardItem::withData(PasteboardType::png, "\x89PNG bytes")));
    const DesktopProcess::Output targets =
        DesktopProcess::run("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"});
    EXPECT_TRUE(targets.standardOutput.contains("image/png")) << targets.standardOutput.data();
    EXPECT_EQ(DesktopProcess::run("xclip", {"-selection", "clipboard", "-o", "-t", "image/png"})
                  .standardOutput,
              "\x89PNG bytes");

    const qint64 before = pasteboard.changeCount();
    DesktopProcess::run("xclip", {"-selection", "clipboard", "-i"}, "from xclip");
    EXPECT_TRUE(DesktopProcess::runEventsUntil([&] { return pasteboard.changeCount() > before; }));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("from xclip"));
}

} // namespace
} // namespace vistrel
