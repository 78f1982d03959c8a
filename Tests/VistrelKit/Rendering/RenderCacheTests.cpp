#include "VistrelKit/Rendering/RenderCache.h"

#include "RenderingFixtures.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace vistrel {
namespace {

using namespace vistrel::testing;

// The real renderer, counted.
struct CountingRender {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);

    RenderCache::RenderFunction function() const {
        return [count = count](const RenderSnapshot& snapshot) {
            ++*count;
            return ImageRenderer::render(snapshot);
        };
    }
};

RenderSnapshot revised(const RenderSnapshot& snapshot) {
    ShotDocument document = snapshot.document();
    document.revision += 1;
    return RenderSnapshot(snapshot.asset(), document, snapshot.assets());
}

class RenderCacheTests : public ::testing::Test {
protected:
    std::shared_ptr<PNGOutputCache> storage = std::make_shared<PNGOutputCache>(1 << 20);
    CountingRender renders;
    const RenderSnapshot snapshot = snapshotOf(noiseSource(40, 30));
};

TEST_F(RenderCacheTests, ARepeatedPngIsServedWithoutRendering) {
    RenderCache cache(storage, renders.function());
    const auto first = runUntilComplete(cache.png(snapshot));
    const auto second = runUntilComplete(cache.png(snapshot));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(*renders.count, 1);
    EXPECT_EQ(pixelDifference(QImage::fromData(*first, "PNG"), snapshot.image().value()), "");
}

TEST_F(RenderCacheTests, ANewRevisionOrAnotherAssetMissesAndReplacesTheEntry) {
    RenderCache cache(storage, renders.function());
    ASSERT_TRUE(runUntilComplete(cache.png(snapshot)));
    ASSERT_TRUE(runUntilComplete(cache.png(revised(snapshot))));
    const RenderSnapshot reopened(snapshotOf(snapshot.image().value()).asset(),
                                  revised(snapshot).document(), {});
    ASSERT_TRUE(runUntilComplete(cache.png(reopened)));
    EXPECT_EQ(*renders.count, 3);
    EXPECT_EQ(storage->statistics().entries, 1u);
}

TEST_F(RenderCacheTests, OutputRendersAgainButReusesTheBytes) {
    RenderCache cache(storage, renders.function());
    const auto first = runUntilComplete(cache.output(snapshot));
    const auto second = runUntilComplete(cache.output(snapshot));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->png, second->png);
    EXPECT_EQ(second->image.size(), QSize(40, 30));
    EXPECT_EQ(*renders.count, 2);
}

TEST_F(RenderCacheTests, CachesKeepApartAndClearOrDestructionDropsTheEntry) {
    {
        RenderCache one(storage, renders.function());
        RenderCache two(storage, renders.function());
        ASSERT_TRUE(runUntilComplete(one.png(snapshot)));
        ASSERT_TRUE(runUntilComplete(two.png(snapshot)));
        EXPECT_EQ(*renders.count, 2);
        runUntilComplete(one.clear());
        ASSERT_TRUE(runUntilComplete(one.png(snapshot)));
        EXPECT_EQ(*renders.count, 3);
        EXPECT_EQ(storage->statistics().entries, 2u);
    }
    EXPECT_EQ(storage->statistics().entries, 0u);
}

TEST_F(RenderCacheTests, APngBeyondTheSharedLimitIsNeverStored) {
    auto tiny = std::make_shared<PNGOutputCache>(64);
    RenderCache cache(tiny, renders.function());
    ASSERT_TRUE(runUntilComplete(cache.png(snapshot)));
    ASSERT_TRUE(runUntilComplete(cache.png(snapshot)));
    EXPECT_EQ(*renders.count, 2);
    EXPECT_EQ(tiny->statistics().entries, 0u);
}

TEST_F(RenderCacheTests, ACancelledCallKeepsTheOldEntry) {
    std::promise<std::function<void()>> cancelling;
    std::shared_future<std::function<void()>> cancel = cancelling.get_future().share();
    std::atomic<bool> cancelNextRender = false;
    RenderCache cache(storage, [&](const RenderSnapshot& rendered) {
        if (cancelNextRender)
            cancel.get()();
        return ImageRenderer::render(rendered);
    });
    const auto stored = runUntilComplete(cache.png(snapshot));
    ASSERT_TRUE(stored);

    cancelNextRender = true;
    const auto handle = spawnDetached(ThreadPool::shared(), cache.png(revised(snapshot)));
    cancelling.set_value([handle] { handle.cancel(); });
    EXPECT_THROW(runUntilComplete(handle), CancellationError);
    EXPECT_EQ(storage->png(cache.owner(), RenderedOutputIdentity{snapshot.asset(),
                                                                 snapshot.document().id,
                                                                 snapshot.document().revision,
                                                                 snapshot.document().pixelSize,
                                                                 {},
                                                                 std::nullopt}),
              *stored);
}

TEST_F(RenderCacheTests, AnAssetOfAnotherSizeFailsBeforeAnyLookup) {
    RenderCache cache(storage, renders.function());
    ShotDocument document = snapshot.document();
    document.pixelSize = PixelSize{41, 30};
    const auto result = runUntilComplete(cache.png(RenderSnapshot(snapshot.asset(), document, {})));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), RenderFailure(ImageFailure::invalidSize));
    EXPECT_EQ(*renders.count, 0);
}

} // namespace
} // namespace vistrel
