#include "VistrelKit/Capture/CaptureRegionMemory.h"
#include "VistrelKit/Capture/CaptureRegionPreset.h"
#include "VistrelKit/Capture/CaptureRegionStore.h"
#include "VistrelKit/Foundation/UserDefaults.h"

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

TEST(CaptureRegionMemoryTests, RecordsOnlyARealSelectionInsideAKnownDisplay) {
    EXPECT_EQ(CaptureRegionMemory::make(0, frame, size, Rect(0, 0, 10, 10)), std::nullopt);
    // One point past the display's edge, or no width at all.
    EXPECT_EQ(CaptureRegionMemory::make(1, frame, size, Rect(1431, 0, 10, 10)), std::nullopt);
    EXPECT_EQ(CaptureRegionMemory::make(1, frame, size, Rect(10, 10, 0, 10)), std::nullopt);
    EXPECT_EQ(CaptureRegionMemory::make(1, frame, PixelSize{40'000, 1800}, Rect(0, 0, 10, 10)),
              std::nullopt);
    // Edges within a ten-millionth of a pixel are whole; others grow outward.
    EXPECT_EQ(CaptureRegionMemory::make(1, frame, size, Rect(10.00000001, 10, 20, 20))->pixels,
              (PixelRect{20, 1740, 40, 40}));
    EXPECT_EQ(CaptureRegionMemory::make(1, frame, size, Rect(10.1, 10, 20, 20))->pixels,
              (PixelRect{20, 1740, 41, 40}));
}

TEST(CaptureRegionMemoryTests, RestoresOnDisplay77OnlyWhereItWasTaken) {
    const auto memory = CaptureRegionMemory::make(77, frame, size, Rect(100, 100, 200, 100));
    ASSERT_TRUE(memory);
    EXPECT_TRUE(memory->restoredFrame(77, frame, size));
    EXPECT_EQ(memory->restoredFrame(78, frame, size), std::nullopt);
    EXPECT_EQ(memory->restoredFrame(77, Rect(1, 0, 1440, 900), size), std::nullopt);
}

TEST(CaptureRegionMemoryTests, IgnoresOversizedForeignOrFractionalRecords) {
    const QByteArray valid =
        CaptureRegionMemory::make(1, frame, size, Rect(0, 0, 10, 10))->encoded();
    QByteArray padded = valid;
    padded.insert(1, QByteArray(4'096, ' '));
    QByteArray fractional = valid;
    fractional.replace("\"pixels\":{\"x\":0", "\"pixels\":{\"x\":0.5");
    QByteArray negative = valid;
    negative.replace("\"pixels\":{\"x\":0", "\"pixels\":{\"x\":-2");
    QByteArray noDisplay = valid;
    noDisplay.replace("\"displayID\":1", "\"displayID\":0");
    ASSERT_NE(fractional, valid);
    ASSERT_NE(noDisplay, valid);
    for (const QByteArray& data : {padded, fractional, negative, noDisplay, QByteArray("[]")})
        EXPECT_EQ(CaptureRegionMemory::restored(data), std::nullopt) << data.left(120).data();
}

TEST(CaptureRegionStoreTests, TurningTheSwitchOffForgetsTheRegionAtOnce) {
    const auto defaults = UserDefaults::inMemory();
    bool hidden = false;
    const CaptureRegionStore store =
        CaptureRegionStore::production(*defaults, [&] { return hidden; });
    EXPECT_FALSE(store.enabled());
    CaptureRegionStore::setEnabledByUser(*defaults, true);
    EXPECT_TRUE(store.enabled());
    hidden = true;
    EXPECT_FALSE(store.enabled());
    store.save(QByteArray("{}"));
    CaptureRegionStore::setEnabledByUser(*defaults, false);
    EXPECT_EQ(store.load(), std::nullopt);
    CaptureRegionStore::setEnabledByUser(*defaults, true);
    EXPECT_EQ(store.load(), std::nullopt);
}

} // namespace
} // namespace vistrel
