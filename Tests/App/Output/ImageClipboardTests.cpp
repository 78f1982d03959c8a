#include "App/Output/ImageClipboard.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

RenderSnapshot snapshot() {
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return RenderSnapshot::fromImage(image, ShotDocument::make(QUuid::createUuid(), "t", {4, 4}),
                                     DocumentAssets::empty());
}

// Hands out the bytes it is told, each copy held until the test lets it go.
struct HeldProducer {
    std::shared_ptr<std::vector<ParkedContinuation<QByteArray>>> parked =
        std::make_shared<std::vector<ParkedContinuation<QByteArray>>>();

    ImageClipboard::Producer producer() const {
        return [parked = parked](RenderSnapshot, RenderedPNGSourcePointer) -> Task<QByteArray> {
            const ParkedContinuation<QByteArray> wait;
            parked->push_back(wait);
            co_return co_await wait;
        };
    }
};

TEST(ImageClipboard, TheNewerOfTwoCopiesWinsAndTheOlderIsSuperseded) {
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();
    HeldProducer held;
    ImageClipboard clipboard(pasteboard, held.producer());
    std::vector<ClipboardCopyResult> results;
    const auto record = [&](const ClipboardCopyResult& result) { results.push_back(result); };
    const auto first = clipboard.copy(snapshot(), nullptr, nullptr, record);
    const auto second = clipboard.copy(snapshot(), nullptr, nullptr, record);
    EXPECT_EQ(clipboard.pendingCount(), 2);
    runUntil([&] { return !held.parked->empty(); });
    for (const auto& parked : *held.parked) {
        parked.resume(QByteArray("second png"));
    }
    EXPECT_EQ(runUntilComplete(first), ClipboardCopyResult::superseded());
    EXPECT_EQ(runUntilComplete(second), ClipboardCopyResult::copied());
    runUntilComplete(clipboard.waitForPending());
    EXPECT_EQ(clipboard.pendingCount(), 0);
    ASSERT_EQ(pasteboard->items().size(), 1);
    EXPECT_EQ(pasteboard->items()[0].types(), QStringList{PasteboardType::png});
    EXPECT_EQ(pasteboard->data(PasteboardType::png), "second png");
    EXPECT_EQ(results.size(), 2u);
}

TEST(ImageClipboard, AnotherWriterMeanwhileLeavesItsContentInPlace) {
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();
    HeldProducer held;
    ImageClipboard clipboard(pasteboard, held.producer());
    const auto copy = clipboard.copy(snapshot(), nullptr, nullptr, {});
    runUntil([&] { return !held.parked->empty(); });
    ASSERT_TRUE(pasteboard->writeItem(PasteboardItem::withString(QStringLiteral("theirs"))));
    held.parked->front().resume(QByteArray("ours"));
    EXPECT_EQ(runUntilComplete(copy), ClipboardCopyResult::superseded());
    EXPECT_EQ(pasteboard->string(), QStringLiteral("theirs"));
}

TEST(ImageClipboard, ARefusedWriteFailsAndKeepsThePreviousContent) {
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();
    ASSERT_TRUE(pasteboard->writeItem(PasteboardItem::withString(QStringLiteral("before"))));
    pasteboard->setRefusesWrites(true);
    ImageClipboard clipboard(pasteboard,
                             [](RenderSnapshot, RenderedPNGSourcePointer) -> Task<QByteArray> {
                                 co_return QByteArray("png");
                             });
    const ClipboardCopyResult result =
        runUntilComplete(clipboard.copy(snapshot(), nullptr, nullptr, {}));
    EXPECT_EQ(result, ClipboardCopyResult::failed(errorDescription(ImageFailure::encoding)));
    EXPECT_EQ(pasteboard->string(), QStringLiteral("before"));
}

TEST(ImageClipboard, AProducerFailureIsReportedWithItsText) {
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();
    ImageClipboard clipboard(pasteboard,
                             [](RenderSnapshot, RenderedPNGSourcePointer) -> Task<QByteArray> {
                                 throw OutputError(ImageFailure::invalidSize);
                                 co_return QByteArray();
                             });
    const ClipboardCopyResult result =
        runUntilComplete(clipboard.copy(snapshot(), nullptr, nullptr, {}));
    EXPECT_EQ(result, ClipboardCopyResult::failed(errorDescription(ImageFailure::invalidSize)));
    EXPECT_TRUE(pasteboard->items().isEmpty());
}

} // namespace
} // namespace vistrel
