#include "VistrelKit/Capture/CaptureRegionMemory.h"
#include "VistrelKit/Capture/CaptureRegionPreset.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const Rect frame(0, 0, 1440, 900);
const PixelSize size{2880, 1800};

TEST(CaptureRegionMemoryTests, RoundTripsAndRestoresOnlyOnTheSameDisplay) {
    const auto memory = CaptureRegionMemory::make(7, frame, size, Rect(100.25, 100.25, 50, 50));
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->pixels, (PixelRect{200, 1499, 101, 101}));
    const auto restored = CaptureRegionMemory::restored(memory->encoded());
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, *memory);
    EXPECT_EQ(restored->restoredFrame(7, frame, size), Rect(100, 100, 50.5, 50.5));
    EXPECT_EQ(restored->restoredFrame(8, frame, size), std::nullopt);
    EXPECT_EQ(restored->restoredFrame(7, Rect(0, 0, 1440, 901), size), std::nullopt);
    EXPECT_EQ(restored->restoredFrame(7, frame, PixelSize{1440, 900}), std::nullopt);
}

TEST(CaptureRegionMemoryTests, MissingDamagedNewerOrInvalidDataRestoresNothing) {
    const QByteArray valid =
        CaptureRegionMemory::make(1, frame, size, Rect(0, 0, 10, 10))->encoded();
    QByteArray newer = valid;
    newer.replace("\"version\":1", "\"version\":2");
    for (const std::optional<QByteArray>& data :
         {std::optional<QByteArray>(), std::optional<QByteArray>("{"), std::optional(newer),
          std::optional<QByteArray>("{\"version\":1}")}) {
        EXPECT_EQ(CaptureRegionMemory::restored(data), std::nullopt);
    }
    EXPECT_TRUE(CaptureRegionMemory::restored(valid));
    EXPECT_EQ(CaptureRegionMemory::make(1, frame, size, Rect(2000, 0, 10, 10)), std::nullopt);
}

TEST(CaptureRegionPresetTests, FixedPixelsAreCentredInPointsAndRefusedWhenTooLarge) {
    const CaptureRegionPreset preset{CaptureRegionPreset::Kind::fixedPixels, 800, 600};
    EXPECT_EQ(preset.selection(Rect(720, 450, 0, 0), frame, size), Rect(520, 300, 400, 300));
    // Near an edge it stays inside the display.
    EXPECT_EQ(preset.selection(Rect(10, 10, 0, 0), frame, size), Rect(0, 0, 400, 300));
    const CaptureRegionPreset huge{CaptureRegionPreset::Kind::fixedPixels, 3000, 100};
    EXPECT_EQ(huge.selection(Rect(720, 450, 0, 0), frame, size), std::nullopt);
    EXPECT_TRUE(
        (CaptureRegionPreset{CaptureRegionPreset::Kind::ratio, 32'768, 1'953}).hasValidSize());
    EXPECT_FALSE(
        (CaptureRegionPreset{CaptureRegionPreset::Kind::ratio, 32'768, 1'954}).hasValidSize());
}

} // namespace
} // namespace vistrel
